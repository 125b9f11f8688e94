// Post-processing: a volume holds a profile of screen effects. Only the effects set in content are in
// the profile; changing an effect the profile does not hold does nothing. The renderer draws the
// vignette; depth of field is kept for the game to read and set.
//
// Content: "PostProcessVolume" {focus_distance (adds depth of field), vignette_intensity (adds a vignette)}
#pragma once

#include <optional>

#include "runtime/core/component.hpp"

namespace rt {

struct DepthOfField {
    float focus_distance = 10;
};
struct Vignette {
    float intensity = 0;  // 0 none, 1 dark corners
};

struct PostProcessProfile {
    std::optional<DepthOfField> depth_of_field;
    std::optional<Vignette> vignette;

    // Sets the value when the profile holds the effect; returns whether it did.
    bool set_focus_distance(float v);
    bool set_vignette_intensity(float v);
};

class PostProcessVolume : public Component {
  public:
    PostProcessProfile& profile() { return profile_; }
    const PostProcessProfile& profile() const { return profile_; }

  private:
    PostProcessProfile profile_;
};

}  // namespace rt
