#include "customers/drink_targets.hpp"

rt::Ref<DrinkTargets> DrinkTargets::instance;
