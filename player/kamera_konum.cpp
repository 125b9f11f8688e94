/*
 * Moves the camera toward currentView in late_update, after start has chosen the normal view. The
 * view methods only change which object is followed, through select, so a switch in mid-glide
 * simply continues from where the camera is.
 */
#include "player/kamera_konum.hpp"

#include <algorithm>
#include <cmath>

#include "frame/singleton.hpp"
#include "runtime/core/world.hpp"

rt::Ref<KameraKonum> KameraKonum::instance;

void KameraKonum::awake() {
    QelTemplate::register_scene_singleton(*this);
}

void KameraKonum::start() {
    firstWiew();
}

void KameraKonum::firstWiew() {
    select(0);
}
void KameraKonum::helpWiew() {
    select(1);
}

// Only the help view leads back to the normal one; with no view selected yet, this goes to the
// help view.
void KameraKonum::switchWiew() {
    if (views.size() > 1 && currentView && currentView.get() == views[1].get())
        firstWiew();
    else
        helpWiew();
}

// An index past the end of views keeps the current view.
void KameraKonum::select(std::size_t view) {
    if (view < views.size()) currentView = views[view];
}

// From 350 to 10 the remainder is -340, which becomes 20; from 10 to 350 it is 340, which becomes
// -20.
float KameraKonum::shortest_difference(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d < 0) d += 360.0f;
    if (d > 180.0f) d -= 360.0f;
    return d;
}

// Each frame covers the same fraction of what is left: the camera slows as it arrives and never overshoots.
void KameraKonum::late_update() {
    if (!currentView) return;
    const float t = std::clamp(static_cast<float>(world().time().dt) * transitionSpeed, 0.0f, 1.0f);
    rt::Object& camera = object();
    const glm::vec3 view_position = currentView->position();
    const glm::vec3 view_angles = currentView->euler_angles();
    if (t >= 1.0f) {
        // Lands exactly, without the rounding of P + (V - P).
        camera.set_position(view_position);
        camera.set_euler_angles(view_angles);
        return;
    }
    const glm::vec3 p = camera.position();
    camera.set_position(p + (view_position - p) * t);
    const glm::vec3 angles = camera.euler_angles();
    glm::vec3 turned;
    for (int axis = 0; axis < 3; ++axis)
        turned[axis] = angles[axis] + shortest_difference(angles[axis], view_angles[axis]) * t;
    camera.set_euler_angles(turned);
}
