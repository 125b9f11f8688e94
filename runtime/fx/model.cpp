/*
 * Builds models from JSON as lists of simple shapes, each with a transform and a material slot,
 * and works out the box around them. ModelLibrary::load returns the cached model for a path or
 * calls parse, which reads the parts in order through parse_part and then computes the bounds. A
 * bad part fails the load before anything is cached.
 */
#include "runtime/fx/model.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include "runtime/content/resources.hpp"
#include "runtime/reflect/values.hpp"

namespace rt {

namespace {

// Read in both directions, by parse_shape from name to value and by shape_name back. A new shape
// needs a row here, and the name lists in the error texts are kept by hand.
const std::pair<const char*, Shape> shapes[] = {{"box", Shape::Box},
                                                {"cylinder", Shape::Cylinder},
                                                {"sphere", Shape::Sphere},
                                                {"capsule", Shape::Capsule}};

Shape parse_shape(const nlohmann::json& j, const LoadContext& ctx) {
    if (j.is_string())
        for (auto& [name, shape] : shapes)
            if (j.get<std::string>() == name) return shape;
    // Non-strings and unknown names both land here. No return follows, so this relies on fail not
    // returning.
    ctx.fail("one of \"box\", \"cylinder\", \"sphere\", \"capsule\"", j);
}

ModelPart parse_part(const nlohmann::json& j, LoadContext ctx) {
    if (!j.is_object()) ctx.fail("a part object", j);
    ModelPart part;
    // Tracks whether the key was present, since part.shape holds some value either way and could
    // not show that it was left out.
    bool has_shape = false;
    for (auto& [key, value] : j.items()) {
        LoadContext at = ctx.at(key);
        if (key == "name") {
            load_value(part.name, value, at);
        } else if (key == "shape") {
            part.shape = parse_shape(value, at);
            has_shape = true;
        } else if (key == "position") {
            load_value(part.position, value, at);
        } else if (key == "rotation") {
            load_value(part.rotation, value, at);
        } else if (key == "scale") {
            load_value(part.scale, value, at);
        } else if (key == "slot") {
            load_value(part.slot, value, at);
            // Only the lower bound can be checked, because a model does not know its renderer's
            // materials; a slot past the end of that list draws with the last one.
            if (part.slot < 0) at.fail("a slot of 0 or more", value);
        } else {
            at.fail_message("unknown part key '" + key +
                            "' (expected name, shape, position, rotation, scale or slot)");
        }
    }
    if (!has_shape) ctx.fail_message("a part needs a \"shape\"");
    return part;
}

}  // namespace

const char* shape_name(Shape shape) {
    for (auto& [name, s] : shapes)
        if (s == shape) return name;
    return "?";
}

glm::mat4 ModelPart::matrix() const {
    // Applies right to left: scale, then rotate, then move. With scale 2, no rotation and position
    // x 1, a corner at x 0.5 goes to 1 and ends at 2.
    return glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation) *
           glm::scale(glm::mat4(1.0f), scale);
}

void Model::compute_bounds() {
    if (parts.empty()) {
        // Without this case an empty model would keep the inverted starting box set below.
        bounds_min = bounds_max = glm::vec3(0.0f);
        return;
    }
    // Starts inside out, so the first corner replaces both ends; this holds for coordinates within
    // 1e9 of the origin.
    bounds_min = glm::vec3(1e9f);
    bounds_max = glm::vec3(-1e9f);
    for (auto& part : parts) {
        const glm::mat4 m = part.matrix();
        for (int corner = 0; corner < 8; ++corner) {
            // Bits 0, 1 and 2 of the index choose the sign of x, y and z: corner 5 is (0.5, -0.5,
            // 0.5). Each shape is measured as this unit cube, whatever its kind, so a rotated
            // part's box covers the turned cube.
            const glm::vec3 c((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f,
                              (corner & 4) ? 0.5f : -0.5f);
            const glm::vec3 p = glm::vec3(m * glm::vec4(c, 1.0f));
            bounds_min = glm::min(bounds_min, p);
            bounds_max = glm::max(bounds_max, p);
        }
    }
}

std::shared_ptr<Model> ModelLibrary::parse(const nlohmann::json& json, const std::string& file) {
    LoadContext ctx(nullptr, std::make_shared<IdScope>(IdScope{file, {}}));
    if (!json.is_object() || !json.contains("parts")) ctx.fail("a model object {\"parts\": [...]}", json);
    for (auto& [key, value] : json.items())
        if (key != "parts") ctx.at(key).fail_message("unknown model key '" + key + "' (expected \"parts\")");
    const auto& parts = json["parts"];
    LoadContext at = ctx.at("parts");
    if (!parts.is_array()) at.fail("an array of parts", parts);
    auto model = std::make_shared<Model>();
    for (std::size_t i = 0; i < parts.size(); ++i) model->parts.push_back(parse_part(parts[i], at.at(i)));
    // Bounds are not updated when parts change, so this must follow the last push_back, and code
    // that edits parts later has to call it again.
    model->compute_bounds();
    return model;
}

ModelRef ModelLibrary::load(std::string_view resource) {
    if (auto it = cache_.find(resource); it != cache_.end()) return it->second;
    auto model = parse(world_.resources().json(resource), Resources::label(resource));
    model->resource = std::string(resource);
    ModelRef ref = model;
    cache_.emplace(std::string(resource), ref);
    return ref;
}

}  // namespace rt
