// The customer journey's component types, added to the reflection registry.
#pragma once

namespace rt {
class Registry;
}

void register_customers_types(rt::Registry& registry);
