// Lookups that the scene must satisfy: a missing piece raises the runtime's null-reference error, which
// the frame loop logs once with the component and object, naming what was missing.
#pragma once

#include <string>
#include <string_view>

#include "runtime/core/ref.hpp"

namespace QelTemplate {

template <class T>
T& require(T* p, std::string_view what) {
    if (!p) throw rt::NullReferenceError(std::string(what) + " is missing");
    return *p;
}

template <class T>
T& require(const rt::Ref<T>& r, std::string_view what) {
    return require(r.get(), what);
}

}  // namespace QelTemplate
