// Models: meshes composed of primitives, loaded from content/models/<Name>.json and kept by path.
//
//   {"parts": [{"name": "seat", "shape": "box", "position": [x, y, z], "rotation": [ex, ey, ez],
//               "scale": [x, y, z], "slot": 0}]}
//
// Every primitive fills the unit cube around the part's position before its scale: a box 1 x 1 x 1, a
// cylinder of diameter 1 and height 1 along y, a sphere of diameter 1, and a capsule along y whose total
// height is scale.y and whose diameter is the smaller of scale.x and scale.z (its ends stay round under
// any scale). "slot" indexes the renderer's materials list (a missing slot draws with the last one).
// "rotation" is Euler degrees (z, then x, then y, as transforms); position, rotation, scale and slot are
// optional (0, 0, 1, 0). Units are metres, y up.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "runtime/core/world.hpp"

namespace rt {

enum class Shape { Box, Cylinder, Sphere, Capsule };

const char* shape_name(Shape shape);

struct ModelPart {
    std::string name;
    Shape shape = Shape::Box;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    int slot = 0;

    // Part space to model space.
    glm::mat4 matrix() const;
};

struct Model {
    std::string resource;  // "models/Treadmill"
    std::vector<ModelPart> parts;
    // Model-space bounds of every part (a box around each primitive).
    glm::vec3 bounds_min{0.0f}, bounds_max{0.0f};
    void compute_bounds();
};
using ModelRef = std::shared_ptr<const Model>;

class ModelLibrary : public Service {
  public:
    explicit ModelLibrary(World& world) : world_(world) {}
    // Throws ContentError naming the model file and the JSON path of a bad value.
    ModelRef load(std::string_view resource);
    static std::shared_ptr<Model> parse(const nlohmann::json& json, const std::string& file);
    void clear() { cache_.clear(); }

  private:
    World& world_;
    std::map<std::string, ModelRef, std::less<>> cache_;
};

}  // namespace rt
