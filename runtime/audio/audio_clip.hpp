// Audio clips: mono float samples in [-1, 1], synthesised from a recipe and shared by every voice that
// plays them.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace rt {

struct AudioClip {
    std::string resource;  // "sounds/Coin"
    int sample_rate = 44100;
    std::vector<float> samples;

    double duration() const {
        return sample_rate > 0 ? static_cast<double>(samples.size()) / sample_rate : 0;
    }
};

using ClipRef = std::shared_ptr<const AudioClip>;

}  // namespace rt
