/*
 * Shows the hair and applies the outfit that match isGirl, on every enable, so isGirl must be set
 * before activation.
 */
#include "customers/ust_degistirm2.hpp"

#include "customers/outfit.hpp"

rt::Ref<UstDegistirm2> UstDegistirm2::instance;

void UstDegistirm2::awake() {
    if (!instance) instance = this;
}

void UstDegistirm2::on_enable() {
    if (GirlHair) GirlHair->set_active(isGirl);
    if (BoyHair) BoyHair->set_active(!isGirl);
    dress(object(), isGirl ? SporcuKiz : SporcuErkek);
}
