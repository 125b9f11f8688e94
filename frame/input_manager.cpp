/*
 * Registers the scene's input receiver as the shared instance when it awakes.
 */
#include "frame/input_manager.hpp"

#include "frame/singleton.hpp"

namespace QelTemplate {

rt::Ref<InputManager> InputManager::instance;

void InputManager::awake() {
    register_scene_singleton(*this);
}

}  // namespace QelTemplate
