// The leaving walker's payment at the cash desk.
#include "customers/active_boy_controller.hpp"
#include "customers/turnike_controller.hpp"
#include "player/biriken_para_script.hpp"
#include "runtime/core/object.hpp"

// The desk pays per entry, and a walker pushed out of the desk volume and back in (or whose collider
// comes back inside it) enters again: it would pay twice and be counted out twice, taking the inside count
// below the customers still inside and letting the turnstile admit more than the lockers hold. Each
// customer pays once and is counted out once, and the count never goes below 0.
// Only a customer who got something pays: one who gave up at a full drink line leaves as it came.
void ActiveBoyController::pay_at_desk(rt::Object& desk) {
    if (!isExit || countedOut_) return;
    auto* pile = desk.get_component<birikenParaScript>();
    if (!pile) return;
    countedOut_ = true;
    if (trained() || drank_) {
        paid_ = true;
        pile->paraEkle();
    }
    if (auto* turnstile = TurnikeController::instance.get())
        if (turnstile->icerdekiMusteriSayisi > 0) --turnstile->icerdekiMusteriSayisi;
}
