#include "stations/girl_customer_controller.hpp"

rt::Ref<GirlCustomerController> GirlCustomerController::instance;

// Entry points that content and delayed calls name; they do nothing yet.
void GirlCustomerController::SetFalse() {}
void GirlCustomerController::AnimasyonuDevamEttir() {}
void GirlCustomerController::RandomSakatlikNo() {}
