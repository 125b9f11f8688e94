// Registry of the scene's camera: the camera on this component's own object. A scene singleton.
#pragma once

#include "runtime/core/component.hpp"
#include "runtime/core/ref.hpp"
#include "runtime/render/camera.hpp"

namespace QelTemplate {

class CameraManager : public rt::Component {
  public:
    static rt::Ref<CameraManager> instance;
    rt::Ref<rt::Camera> cam;

    void awake() override;
};

}  // namespace QelTemplate
