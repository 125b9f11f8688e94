// Dressing a body: the whole material list of the skinned mesh on the object is replaced.
#pragma once

#include <string>
#include <vector>

namespace rt {
class Object;
}

void dress(rt::Object& body, const std::vector<std::string>& materials);
