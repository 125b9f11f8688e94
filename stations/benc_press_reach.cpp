#include "stations/benc_press_reach.hpp"

rt::Ref<BencPressReach> BencPressReach::instance;
