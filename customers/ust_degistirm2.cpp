#include "customers/ust_degistirm2.hpp"

rt::Ref<UstDegistirm2> UstDegistirm2::instance;
