// The scene's camera and lights, as components. The camera looks along its object's forward axis (+z)
// with +x to the right of the picture; lights shine along their object's forward axis.
//
// Content: "Camera" {fov (vertical, degrees), near, far, background}, "DirectionalLight" {color, intensity},
// "AmbientLight" {color, intensity}
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "runtime/core/color.hpp"
#include "runtime/core/component.hpp"

namespace rt {

class Camera : public Component {
  public:
    float fov = 50;
    float near = 0.3f;
    float far = 200;
    Color background{0.53f, 0.80f, 0.96f, 1};

    glm::mat4 view() const;
    glm::mat4 projection(float aspect) const;
};

class DirectionalLight : public Component {
  public:
    Color color = Color::white();
    float intensity = 1;
};

class AmbientLight : public Component {
  public:
    Color color = Color::white();
    float intensity = 0.5f;
};

// The view matrix of a camera at a placement.
glm::mat4 view_from(glm::vec3 position, glm::quat rotation);
// The view of a camera object, or a default view over the origin when there is none.
glm::mat4 camera_view(const Object* camera_object);

}  // namespace rt
