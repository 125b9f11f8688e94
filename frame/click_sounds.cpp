/*
 * Gives each button found at start its own copy of the sound name, so later changes to sound don't
 * reach it.
 */
#include "frame/click_sounds.hpp"

#include "frame/sound_manager.hpp"
#include "runtime/core/object.hpp"
#include "runtime/ui/button.hpp"

namespace QelTemplate {

void ClickSounds::start() {
    for (rt::Button* button : object().get_components_in_children<rt::Button>(true))
        button->add_listener([name = sound] { PlaySound(name); });
}

}  // namespace QelTemplate
