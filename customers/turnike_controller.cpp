#include "customers/turnike_controller.hpp"

rt::Ref<TurnikeController> TurnikeController::instance;

// Entry points that content and delayed calls name; they do nothing yet.
void TurnikeController::geciktir() {}
void TurnikeController::CreateCustomer() {}
rt::Routine TurnikeController::MusteriCreate() {
    co_return;
}
