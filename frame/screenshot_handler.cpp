/*
 * When the key goes down, settles the image size, builds the file name from the local clock and
 * hands camera, size and path to the capture service. The checks run before the render, so a
 * missing renderer or a ".." in the path ends in a logged warning and an empty result.
 */
#include "frame/screenshot_handler.hpp"

#include <chrono>
#include <filesystem>

#include "runtime/core/object.hpp"
#include "runtime/core/world.hpp"
#include "runtime/fx/capture.hpp"

namespace QelTemplate {

std::optional<DeviceSize> preset_size(DeviceInfo device) {
    switch (device) {
        case DeviceInfo::iPhone_5_5:
            return DeviceSize{1242, 2208};
        case DeviceInfo::iPhone_6_5:
            return DeviceSize{1242, 2688};
        case DeviceInfo::iPad:
            return DeviceSize{2048, 2732};
        case DeviceInfo::custom:
            break;
    }
    return std::nullopt;
}

std::string ScreenShotHandler::image_name_at(std::time_t when) {
    std::tm tm{};
    localtime_r(&when, &tm);
    // Eight characters and the closing null fit: nine minutes past three in the afternoon gives
    // "15-09-00".
    char buf[16];
    std::strftime(buf, sizeof buf, "%H-%M-%S", &tm);
    return std::string(buf) + ".png";
}

std::string ScreenShotHandler::imageName() const {
    return image_name_at(std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()));
}

void ScreenShotHandler::update() {
    if (world().input().key_down(screenshotKey)) TakeScreenShot();
}

std::string ScreenShotHandler::TakeScreenShot() {
    // A preset overwrites the component's own width and height, so switching to custom afterwards
    // keeps the last preset's size.
    if (auto size = preset_size(device)) {
        width = size->width;
        height = size->height;
    }
    const std::string file = path + imageName();
    auto& capture = world().service<rt::CaptureService>();
    if (!capture.available()) {
        world().log().warning("screenshot: no renderer runs, nothing written (" + file + ")");
        return "";
    }
    // Compared part by part: "shots/../x/" is refused, while a folder named "a..b" passes.
    for (const auto& part : std::filesystem::path(path))
        if (part == "..") {
            world().log().warning("screenshot: the path may not climb out with \"..\": " + path);
            return "";
        }
    // Same name within one second: the later image replaces the earlier.
    const std::string problem = capture.render_to_png(cam ? &cam->object() : nullptr, width, height, file);
    // An empty string means the image was written; otherwise the text is the reason.
    if (!problem.empty()) {
        world().log().warning("screenshot: " + problem);
        return "";
    }
    return file;
}

}  // namespace QelTemplate
