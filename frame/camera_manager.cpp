#include "frame/camera_manager.hpp"

#include "frame/singleton.hpp"

namespace QelTemplate {

rt::Ref<CameraManager> CameraManager::instance;

void CameraManager::awake() {
    register_scene_singleton(*this);
    // Every copy knows its camera, registered or not.
    cam = get_component<rt::Camera>();
}

}  // namespace QelTemplate
