#include "player/manager.hpp"
