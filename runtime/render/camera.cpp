/*
 * Builds view and projection matrices for a camera object, with a fixed viewpoint when there is
 * none.
 */
#include "runtime/render/camera.hpp"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "runtime/core/object.hpp"

namespace rt {

glm::mat4 view_from(glm::vec3 position, glm::quat rotation) {
    // The object's frame has +z forward; GL's view space looks down -z, so mirror z.
    const glm::mat4 world = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation);
    // A point 5 units ahead has z = 5 after the inverse and -5 after the mirror.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(world);
}

glm::mat4 camera_view(const Object* o) {
    if (o) return view_from(o->position(), o->rotation());
    // Negating the eye position aims the view at the origin.
    const glm::vec3 eye(0, 14, -12);
    return view_from(eye, glm::quatLookAtLH(glm::normalize(-eye), glm::vec3(0, 1, 0)));
}

glm::mat4 Camera::view() const {
    return camera_view(&object());
}

glm::mat4 Camera::projection(float aspect) const {
    // The limits avoid a degenerate matrix: near 0 and far 0 become 0.001 and 0.01.
    return glm::perspective(glm::radians(glm::clamp(fov, 1.0f, 179.0f)), aspect, std::max(near, 1e-3f),
                            std::max(far, near + 1e-2f));
}

}  // namespace rt
