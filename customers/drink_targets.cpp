#include "customers/drink_targets.hpp"

#include "customers/active_boy_controller.hpp"
#include "frame/singleton.hpp"

rt::Ref<DrinkTargets> DrinkTargets::instance;

void DrinkTargets::awake() {
    QelTemplate::register_scene_singleton(*this);
    QelTemplate::register_scene_singleton<journey::DrinkLine>(*this);
}

rt::Object* DrinkTargets::head() const {
    return Drinkers.empty() ? nullptr : Drinkers.front().get();
}

void DrinkTargets::after_drink(const rt::Ref<rt::Object>& served) {
    if (Drinkers.empty() || !served || Drinkers.front() != served) return;
    auto walker = [this](std::size_t i) {
        return Drinkers[i] ? Drinkers[i]->get_component<ActiveBoyController>() : nullptr;
    };
    const std::size_t n = Drinkers.size();
    if (n >= 2 && n <= 4)
        if (auto* w = walker(1)) w->drinksira1();
    if (n >= 3 && n <= 4)
        if (auto* w = walker(2)) w->drinksira2();
    if (n == 4)
        if (auto* w = walker(3)) w->drinksira3();
    // The served customer is taken off the line before it draws again: its next activity may be the
    // drink line once more, and it must not find itself already in it.
    rt::Ref<rt::Object> head = Drinkers.front();
    Drinkers.erase(Drinkers.begin());
    if (head)
        if (auto* w = head->get_component<ActiveBoyController>()) w->DrinkSonraRandomGezme();
}
