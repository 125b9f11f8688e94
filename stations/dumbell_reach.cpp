#include "stations/dumbell_reach.hpp"

rt::Ref<DumbellReach> DumbellReach::instance;
