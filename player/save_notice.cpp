/*
 * Shows a short text on the object's Text component and clears it after a delay; the counter
 * serial_ ties each delayed clear to the notice that started it.
 */
#include "player/save_notice.hpp"

#include "frame/singleton.hpp"
#include "runtime/core/world.hpp"
#include "runtime/ui/text.hpp"

rt::Ref<SaveNotice> SaveNotice::instance;

void SaveNotice::awake() {
    QelTemplate::register_scene_singleton(*this);
}

void SaveNotice::Show(const std::string& text) {
    auto* label = get_component<rt::Text>();
    if (!label) return;
    label->text = text;
    // A newer notice keeps the line for its own full time.
    start_routine(clear_later(++serial_));
}

const std::string& SaveNotice::shown() const {
    static const std::string none;
    const auto* label = get_component<rt::Text>();
    return label ? label->text : none;
}

rt::Routine SaveNotice::clear_later(unsigned serial) {
    co_await rt::WaitSeconds(seconds);
    // With two notices one second apart, the first routine wakes holding 1 while serial_ is
    // already 2, so it leaves the second text alone.
    if (serial != serial_) co_return;
    if (auto* label = get_component<rt::Text>()) label->text.clear();
}

void tell_player_not_saved(rt::World& world, const std::string& short_text, const std::string& detail) {
    world.log().warning(detail);
    if (auto* notice = SaveNotice::instance.get()) notice->Show(short_text);
}
