#include "frame/frame_registration.hpp"

#include "runtime/reflect/registry.hpp"

namespace QelTemplate {

void register_frame_types(rt::Registry&) {}

}  // namespace QelTemplate
