/*
 * Defines a register function that leaves the registry it gets unread and unchanged.
 */
#include "runtime/store/store_registration.hpp"

namespace rt {

void register_store_types(Registry&) {}

}  // namespace rt
