#include "player/gym_aletleri.hpp"

rt::Ref<GymAletleri> GymAletleri::instance;

// Entry points that content and delayed calls name; they do nothing yet.
void GymAletleri::BUYbuyurcuAC() {}
