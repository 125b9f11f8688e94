#include "customers/ust_degistirme.hpp"

rt::Ref<UstDegistirme> UstDegistirme::instance;

// Entry points that content and delayed calls name; they do nothing yet.
void UstDegistirme::SporcuKiyafetiGiyErkek() {}
