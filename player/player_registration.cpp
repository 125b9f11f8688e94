/*
 * Adds the player and economy components to the reflection registry. Each add ties a type to a
 * string name, and the chained calls tie further names to member pointers, so that fields and
 * methods can be reached without knowing the C++ type. The two components that keep a list per
 * station family take those list names from StationFamily instead of spelling them out here.
 */
#include "player/player_registration.hpp"

#include "player/balance_text.hpp"
#include "player/biriken_para_script.hpp"
#include "player/buy_controller.hpp"
#include "player/buy_gym_alet_controller.hpp"
#include "player/camera_controller.hpp"
#include "player/gym_aletleri.hpp"
#include "player/gym_finish.hpp"
#include "player/kamera_konum.hpp"
#include "player/look_at.hpp"
#include "player/manager.hpp"
#include "player/player_controller.hpp"
#include "player/save_notice.hpp"
#include "player/view_bounds.hpp"
#include "runtime/reflect/registry.hpp"

using QelTemplate::contract::StationFamily;

// The strings are what anything working by name has to match. A C++ member can be renamed freely
// while its string stays, but a changed string breaks whatever still uses the old one.
void register_player_types(rt::Registry& reg) {
    // rb and anim are left out because start takes them from the avatar itself. pay_drink
    // schedules DrinkSonrasiGezmeGecikme through invoke, using a name from contract::methods, so
    // the two spellings must agree.
    reg.add<PlayerController>("PlayerController")
        .field("joystick", &PlayerController::joystick)
        .field("speed", &PlayerController::speed)
        .field("teksefer", &PlayerController::teksefer)
        .field("CurrentHadiSlider", &PlayerController::CurrentHadiSlider)
        .field("HadiHadiButton", &PlayerController::HadiHadiButton)
        .field("teksefer2", &PlayerController::teksefer2)
        .field("teksefer3", &PlayerController::teksefer3)
        .field("MoneyMoneySpawn", &PlayerController::MoneyMoneySpawn)
        .field("DrinkMoneySpawn", &PlayerController::DrinkMoneySpawn)
        .field("drinkMoneySayaci", &PlayerController::drinkMoneySayaci)
        .field("hadiint", &PlayerController::hadiint)
        .method("DrinkSonrasiGezmeGecikme", &PlayerController::DrinkSonrasiGezmeGecikme)
        .method("HadiHadi", &PlayerController::HadiHadi);
    reg.add<buyController>("buyController")
        .field("text", &buyController::text)
        .field("price", &buyController::price)
        .field("SellingItem", &buyController::SellingItem)
        .field("NextLock", &buyController::NextLock)
        .field("MoneySpawn", &buyController::MoneySpawn)
        .field("teksefer", &buyController::teksefer)
        .field("needsHall", &buyController::needsHall)
        .method("Geciktir", &buyController::Geciktir);
    // Kept in a variable because the family lists are bound first and the single fields are
    // chained on afterwards.
    auto gym = reg.add<GymAletleri>("GymAletleri");
    QelTemplate::bind_family_lists(gym, &GymAletleri::station_lists, &StationFamily::station_list);
    // These members do not depend on a family and are listed by hand, so a new one needs its own
    // line to be reachable by name.
    gym.field("dolaplar", &GymAletleri::dolaplar)
        .field("BUYdolaplar", &GymAletleri::BUYdolaplar)
        .field("barmen", &GymAletleri::barmen)
        .field("buybarmen", &GymAletleri::buybarmen)
        .field("buysalon", &GymAletleri::buysalon)
        .field("buyurcu", &GymAletleri::buyurcu)
        .field("BuyBuyurcu", &GymAletleri::BuyBuyurcu)
        .method("BUYbuyurcuAC", &GymAletleri::BUYbuyurcuAC);
    auto zones = reg.add<BuyGymAletController>("BuyGymAletController");
    // The same binding with zone_list as the source of names, which gives a family's purchase
    // zones their own name beside its station list.
    QelTemplate::bind_family_lists(zones, &BuyGymAletController::zone_lists, &StationFamily::zone_list);
    // Has no fields: starting_money is a compile-time constant and can be changed only in code.
    reg.add<Manager>("Manager");
    // lookedAtStart_ stays private and unregistered. The delay of 3 seconds and the height of 2.5
    // from the class hold unless these fields are set.
    reg.add<GymFinish>("GymFinish")
        .field("confetti", &GymFinish::confetti)
        .field("banner", &GymFinish::banner)
        .field("figures", &GymFinish::figures)
        .field("panelDelay", &GymFinish::panelDelay)
        .field("confettiHeight", &GymFinish::confettiHeight)
        .field("teksefer", &GymFinish::teksefer);
    reg.add<BalanceText>("BalanceText");
    // paralariTopla is also called directly from the avatar's collect_at_desk, so a change of its
    // signature affects both ways in.
    reg.add<birikenParaScript>("birikenParaScript")
        .field("paralar", &birikenParaScript::paralar)
        .field("parasayisi", &birikenParaScript::parasayisi)
        .field("BirikenParaSpawn", &birikenParaScript::BirikenParaSpawn)
        .field("MoneyMoneySpawn", &birikenParaScript::MoneyMoneySpawn)
        .field("paraGondermeSayaci", &birikenParaScript::paraGondermeSayaci)
        .method("paraEkle", &birikenParaScript::paraEkle)
        .method("paralariTopla", &birikenParaScript::paralariTopla);
    // transitionSpeed is 0 in the class, which makes each late step cover nothing: the camera
    // stays put until this field gets a positive value. currentView is left out because start
    // selects it.
    reg.add<KameraKonum>("KameraKonum")
        .field("views", &KameraKonum::views)
        .field("transitionSpeed", &KameraKonum::transitionSpeed)
        .method("firstWiew", &KameraKonum::firstWiew)
        .method("helpWiew", &KameraKonum::helpWiew)
        .method("switchWiew", &KameraKonum::switchWiew);
    reg.add<CameraController>("CameraController")
        .field("target", &CameraController::target)
        .field("smoothedSpeed", &CameraController::smoothedSpeed)
        .field("TempPos", &CameraController::TempPos)
        .field("MainCam", &CameraController::MainCam);
    // Its angles are written into late_update, so there is nothing to bind.
    reg.add<LookAt>("LookAt");
    reg.add<ViewBounds>("ViewBounds").field("min", &ViewBounds::min).field("max", &ViewBounds::max);
    reg.add<SaveNotice>("SaveNotice").field("seconds", &SaveNotice::seconds);
}
