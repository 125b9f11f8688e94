// A short line on screen that tells the player their progress could not be saved (the store file is
// locked, the disk is full, ...). The text clears itself after a few seconds; the full message goes to the
// log as a warning.
#pragma once

#include <string>

#include "runtime/core/component.hpp"
#include "runtime/core/ref.hpp"

namespace rt {
class World;
}

class SaveNotice : public rt::Component {
  public:
    static rt::Ref<SaveNotice> instance;
    float seconds = 4.0f;  // how long a notice stays

    void awake() override;
    void Show(const std::string& text);
    const std::string& shown() const;

  private:
    rt::Routine clear_later(unsigned serial);
    unsigned serial_ = 0;
};

// Logs `detail` as a warning and shows `short_text` on the notice line, where the scene has one.
void tell_player_not_saved(rt::World& world, const std::string& short_text, const std::string& detail);
