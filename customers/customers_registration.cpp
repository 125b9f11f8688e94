/*
 * Builds the table through which the runtime finds the customer components by name. The entry
 * point walks through the types one at a time, giving each a registered name and, where it has
 * them, chained fields, methods and one routine. Handoff methods are generated in a loop, since
 * their names come from the station table. Each name is a plain string beside a member pointer:
 * the compiler rejects a pointer to a renamed member, but it does not notice a string that no
 * longer matches.
 */
#include "customers/customers_registration.hpp"

#include "customers/active_boy_controller.hpp"
#include "customers/door_controller.hpp"
#include "customers/drink_targets.hpp"
#include "customers/exit_reach.hpp"
#include "customers/kapatici.hpp"
#include "customers/soyunma_odasi_transform.hpp"
#include "customers/turnike_controller.hpp"
#include "customers/turnike_transform.hpp"
#include "customers/tutorial_hint.hpp"
#include "customers/tutorial_manager.hpp"
#include "customers/tutorial_zone.hpp"
#include "customers/ust_degistirm2.hpp"
#include "customers/ust_degistirme.hpp"
#include "runtime/reflect/registry.hpp"

namespace {

// One handoff method per station, scheduled by the training model's name ("BencPressGirl0"), from the table.
void add_handoff_methods(rt::Registry& reg) {
    // This uses the same type and name as the chain in register_customers_types, so the generated
    // methods belong to the same component as the handwritten ones.
    auto walker = reg.add<ActiveBoyController>("ActiveBoyController");
    for (const StationFamily& family : kStationFamilies)
        for (int k = 0; k < family.size; ++k) {
            // The index runs from 0 to size - 1, so a family of size 3 yields the names for 0, 1
            // and 2. A larger family in the table gets its extra methods with no change here.
            const std::string name = family.model_name(k);
            // The family is captured by reference to its entry in kStationFamilies, so that table
            // must outlive the registered methods. The index is captured by value because k
            // changes on the next pass and is gone after the loop.
            walker.method_fn(name.c_str(), [&family, k](ActiveBoyController& c) { c.handoff(family, k); });
        }
}

}  // namespace

void register_customers_types(rt::Registry& reg) {
    // MusteriCreate is registered as a routine, not a method, because it suspends between spawns;
    // start() and the tutorial manager both start it by name. geciktir needs its entry too, as the
    // capacity sign schedules it by name through invoke.
    reg.add<TurnikeController>("TurnikeController")
        .field("Bekleyenler", &TurnikeController::Bekleyenler)
        .field("icerdekiMusteriSayisi", &TurnikeController::icerdekiMusteriSayisi)
        .field("CustomerSpawn", &TurnikeController::CustomerSpawn)
        .field("teksefer", &TurnikeController::teksefer)
        .field("teksefer2", &TurnikeController::teksefer2)
        .field("kapasitedoluanim", &TurnikeController::kapasitedoluanim)
        .field("kapasitedolutext", &TurnikeController::kapasitedolutext)
        .method("geciktir", &TurnikeController::geciktir)
        .method("CreateCustomer", &TurnikeController::CreateCustomer)
        .routine("MusteriCreate", &TurnikeController::MusteriCreate);
    // No fields to register: the queue points are the children of its object.
    reg.add<TurnikeTransform>("TurnikeTransform");
    // Several of these methods also have direct callers: the turnstile uses sira0, sira1 and
    // GoToSoyunmaOdasi, and the drink bar uses drinksira1 to drinksira3 and DrinkSonraRandomGezme.
    // Its geciktir is separate from the turnstile's method of the same name, as each is registered
    // under its own type.
    reg.add<ActiveBoyController>("ActiveBoyController")
        .field("tranformParticle", &ActiveBoyController::tranformParticle)
        .field("TurnikeTarget", &ActiveBoyController::TurnikeTarget)
        .field("SoyunmaOdasiTarget", &ActiveBoyController::SoyunmaOdasiTarget)
        .field("DrinkTarget", &ActiveBoyController::DrinkTarget)
        .field("random", &ActiveBoyController::random)
        .field("random2", &ActiveBoyController::random2)
        .field("random3", &ActiveBoyController::random3)
        .field("random4", &ActiveBoyController::random4)
        .field("characterGym", &ActiveBoyController::characterGym)
        .field("idleiptal", &ActiveBoyController::idleiptal)
        .field("teksefer1", &ActiveBoyController::teksefer1)
        .field("teksefer2", &ActiveBoyController::teksefer2)
        .field("teksefer3", &ActiveBoyController::teksefer3)
        .field("teksefer4", &ActiveBoyController::teksefer4)
        .field("emojiler", &ActiveBoyController::emojiler)
        .field("ustdegistirmeComp", &ActiveBoyController::ustdegistirmeComp)
        .field("isExit", &ActiveBoyController::isExit)
        .field("yardimEdildiMi", &ActiveBoyController::yardimEdildiMi)
        .method("geciktir", &ActiveBoyController::geciktir)
        .method("StartTargetSelect", &ActiveBoyController::StartTargetSelect)
        .method("sira0", &ActiveBoyController::sira0)
        .method("sira1", &ActiveBoyController::sira1)
        .method("GYMexit", &ActiveBoyController::GYMexit)
        .method("GoToSoyunmaOdasi", &ActiveBoyController::GoToSoyunmaOdasi)
        .method("GoToDrink", &ActiveBoyController::GoToDrink)
        .method("drinksira1", &ActiveBoyController::drinksira1)
        .method("drinksira2", &ActiveBoyController::drinksira2)
        .method("drinksira3", &ActiveBoyController::drinksira3)
        .method("DrinkSonraRandomGezme", &ActiveBoyController::DrinkSonraRandomGezme);
    // Adds the station methods after the handwritten chain above, which leaves them out because
    // their number depends on the family sizes.
    add_handoff_methods(reg);
    // The turnstile appends to Giyinenler as it admits a customer.
    reg.add<SoyunmaOdasiTransform>("SoyunmaOdasiTransform")
        .field("Giyinenler", &SoyunmaOdasiTransform::Giyinenler);
    reg.add<UstDegistirme>("UstDegistirme")
        .field("GirlHair", &UstDegistirme::GirlHair)
        .field("BoyHair", &UstDegistirme::BoyHair)
        .field("SporcuErkek", &UstDegistirme::SporcuErkek)
        .field("SporcuKiz", &UstDegistirme::SporcuKiz)
        .field("DisariErkek", &UstDegistirme::DisariErkek)
        .field("DisariKiz", &UstDegistirme::DisariKiz)
        .field("isGirl", &UstDegistirme::isGirl)
        .field("randomSex", &UstDegistirme::randomSex)
        .method("SporcuKiyafetiGiyErkek", &UstDegistirme::SporcuKiyafetiGiyErkek);
    // Close to UstDegistirme in name and fields, but a separate type: it has no DisariErkek,
    // DisariKiz or randomSex, and it registers no method.
    reg.add<UstDegistirm2>("UstDegistirm2")
        .field("GirlHair", &UstDegistirm2::GirlHair)
        .field("BoyHair", &UstDegistirm2::BoyHair)
        .field("SporcuErkek", &UstDegistirm2::SporcuErkek)
        .field("SporcuKiz", &UstDegistirm2::SporcuKiz)
        .field("isGirl", &UstDegistirm2::isGirl);
    // The front entry of Drinkers is the customer being served, so the order of the list carries
    // meaning.
    reg.add<DrinkTargets>("DrinkTargets").field("Drinkers", &DrinkTargets::Drinkers);
    // The two running tweens stay private and unregistered. doorcontrol takes its direction from
    // isOpen, so isOpen has to be set before it is called by name.
    reg.add<DoorController>("DoorController")
        .field("kapi1", &DoorController::kapi1)
        .field("kapi2", &DoorController::kapi2)
        .field("isOpen", &DoorController::isOpen)
        .method("doorcontrol", &DoorController::doorcontrol);
    reg.add<ExitReach>("ExitReach");
    // tutorialLevel is inherited from journey::FirstRunTutorial, so this member pointer has the
    // base class's type. The private toppedUp_ flag is not registered.
    reg.add<TutorialManager>("TutorialManager")
        .field("canvas1", &TutorialManager::canvas1)
        .field("canvas2", &TutorialManager::canvas2)
        .field("canvas3", &TutorialManager::canvas3)
        .field("canvas4", &TutorialManager::canvas4)
        .field("canvas5", &TutorialManager::canvas5)
        .field("canvas6", &TutorialManager::canvas6)
        .field("Tutorial5", &TutorialManager::Tutorial5)
        .field("teksefer", &TutorialManager::teksefer)
        .field("teksefer2", &TutorialManager::teksefer2)
        .field("tutorialLevel", &TutorialManager::tutorialLevel)
        .field("firstRunOnly", &TutorialManager::firstRunOnly)
        .field("helpHints", &TutorialManager::helpHints)
        .field("admitHints", &TutorialManager::admitHints)
        .field("admittedHints", &TutorialManager::admittedHints)
        .field("helpedHints", &TutorialManager::helpedHints)
        .field("teksefer3", &TutorialManager::teksefer3)
        .field("teksefer4", &TutorialManager::teksefer4);
    // The fields tutorial2, tutorial3 and tutorial4 are objects shown when the counter reaches 1,
    // 2 and 3. The field tutorial2 is not the type Tutorial2 registered below.
    reg.add<tutorial1>("tutorial1")
        .field("tutorial2", &tutorial1::tutorial2)
        .field("tutorial3", &tutorial1::tutorial3)
        .field("tutorial4", &tutorial1::tutorial4)
        .field("tutorialManager", &tutorial1::tutorialManager)
        .field("tutorialCanvas", &tutorial1::tutorialCanvas);
    // Has no state to register; it acts through its trigger callback.
    reg.add<Tutorial2>("Tutorial2");
    reg.add<kapatici>("kapatici").field("helpcustomer", &kapatici::helpcustomer);
}
