#include "stations/bisiklet_reach.hpp"

rt::Ref<BisikletReach> BisikletReach::instance;
