#include "stations/kosu_bandi_reach.hpp"

rt::Ref<KosuBandiReach> KosuBandiReach::instance;
