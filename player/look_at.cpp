#include "player/look_at.hpp"
