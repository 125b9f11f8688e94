#include "player/camera_controller.hpp"
