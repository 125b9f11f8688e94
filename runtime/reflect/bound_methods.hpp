// Methods bound in content: [{"target": "@id", "method": "Name"}], each a method registered by name on a
// component of the target object, resolved once the whole file is built. Buttons' clicks and the frame's
// events call them; one loader and one caller serve both.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "runtime/core/ref.hpp"
#include "runtime/reflect/values.hpp"

namespace rt {

class Component;
class World;

struct BoundMethod {
    Ref<Component> component;  // the first component of the target that has the method
    std::string method;
};

// Replaces `out` with the listeners in `j`; a target or a method that is not there is a content error
// naming the listener's JSON path.
void load_bound_methods(std::vector<BoundMethod>& out, const nlohmann::json& j, LoadContext& ctx);

// Calls each in order, each guarded as its component's callback named `what`, so one failing method does
// not stop the others. Works on a copy: a method may change the list or destroy its owner.
void call_bound_methods(World& world, std::vector<BoundMethod> methods, const char* what);

}  // namespace rt
