#include "stations/dolu_controller.hpp"

rt::Ref<DoluController> DoluController::instance;
