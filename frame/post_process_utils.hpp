// Post-processing values on a volume's own profile, or on the volume on a camera's object. An effect the
// profile does not hold is left out; nothing changes.
#pragma once

#include "runtime/fx/post_process.hpp"
#include "runtime/render/camera.hpp"

namespace QelUtils::PostProcess {

class PostProcessUtils {
  public:
    static void SetDepthOfField(rt::PostProcessVolume& ppv, float val);
    static void SetVignette(rt::PostProcessVolume& ppv, float val);
    static void SetDepthOfField(rt::Camera& cam, float val);
    static void SetVignette(rt::Camera& cam, float val);
};

}  // namespace QelUtils::PostProcess
