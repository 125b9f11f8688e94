// Developer tool: on a key, renders the camera off-screen at a phone or tablet preset size and writes a
// PNG named by the local time. Without a renderer it says so and writes nothing.
#pragma once

#include <ctime>
#include <optional>
#include <string>

#include "runtime/core/component.hpp"
#include "runtime/core/ref.hpp"
#include "runtime/render/camera.hpp"

namespace QelTemplate {

enum class DeviceInfo { custom = 0, iPhone_5_5 = 1, iPhone_6_5 = 2, iPad = 3 };

struct DeviceSize {
    int width, height;
};
// The preset's size; nothing for custom.
std::optional<DeviceSize> preset_size(DeviceInfo device);

class ScreenShotHandler : public rt::Component {
  public:
    rt::Ref<rt::Camera> cam;
    DeviceInfo device = DeviceInfo::custom;
    int width = 1024;
    int height = 1024;
    std::string path;  // prefix of the file name: a folder ending in its separator
    std::string screenshotKey = "space";

    // "HH-mm-ss.png", local time, 24-hour clock.
    std::string imageName() const;
    static std::string image_name_at(std::time_t when);

    void update() override;
    // Returns the file written, or "" when nothing was written (the reason is logged).
    std::string TakeScreenShot();
};

}  // namespace QelTemplate
