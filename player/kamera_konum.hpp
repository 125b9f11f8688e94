// The game camera: glides toward the selected viewpoint every late step.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "runtime/core/component.hpp"
#include "runtime/core/object.hpp"

class KameraKonum : public rt::Component {
  public:
    std::vector<rt::Ref<rt::Object>> views;  // [0] normal view, [1] help view
    float transitionSpeed = 0.0f;            // per second
    rt::Ref<rt::Object> currentView;         // the view being approached

    static rt::Ref<KameraKonum> instance;

    void awake() override;
    void start() override;
    void late_update() override;

    void firstWiew();
    void helpWiew();
    // The star button's binding: the help view, and from it back to the normal view.
    void switchWiew();

    // (to - from) in degrees, wrapped into (-180, 180]: the short way round.
    static float shortest_difference(float from, float to);

  private:
    void select(std::size_t view);
};
