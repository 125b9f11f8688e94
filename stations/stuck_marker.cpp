#include "stations/stuck_marker.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/gtc/quaternion.hpp>

#include "runtime/core/world.hpp"
#include "stations/girl_customer_controller.hpp"

bool StuckMarker::marks(const GirlCustomerController& model) {
    return model.isSakatlandimi && !model.teksefer;
}

StuckMarker* StuckMarker::of(const rt::Object& model) {
    return model.get_component_in_children<StuckMarker>(true);
}

// Late, after the model's own step: the mark goes up in the frame the model sticks and down in the frame its
// bar completes.
void StuckMarker::late_update() {
    if (!mark) return;
    const rt::Object* model = object().parent();
    const auto* girl = model ? model->get_component<GirlCustomerController>() : nullptr;
    const bool on = girl && marks(*girl);
    if (mark->active_self() != on) mark->set_active(on);
    if (!on) return;
    const double t = world().time().scene_time();
    const float phase = static_cast<float>(std::sin(t * 2.0 * std::numbers::pi / std::max(period, 0.05f)));
    mark->set_position(model->position() + glm::vec3(0.0f, height + bob * phase, 0.0f));
    mark->set_rotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

// A model shown again for a new trainee starts without a mark, whatever the last run left.
void StuckMarker::on_disable() {
    if (mark) mark->set_active(false);
}
