#include "customers/exit_reach.hpp"

rt::Ref<ExitReach> ExitReach::instance;
