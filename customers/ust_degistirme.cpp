#include "customers/ust_degistirme.hpp"

#include "customers/outfit.hpp"
#include "runtime/core/world.hpp"

rt::Ref<UstDegistirme> UstDegistirme::instance;

void UstDegistirme::awake() {
    if (!instance) instance = this;
}

// Both hair objects start hidden in the customer; only the drawn one is shown.
void UstDegistirme::start() {
    randomSex = world().random().range_int(0, 2);
    isGirl = randomSex == 1;
    if (isGirl) {
        if (GirlHair) GirlHair->set_active(true);
        dress(object(), DisariKiz);
    } else {
        if (BoyHair) BoyHair->set_active(true);
        dress(object(), DisariErkek);
    }
}

void UstDegistirme::SporcuKiyafetiGiyErkek() {
    dress(object(), isGirl ? SporcuKiz : SporcuErkek);
}
