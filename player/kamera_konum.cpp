#include "player/kamera_konum.hpp"

rt::Ref<KameraKonum> KameraKonum::instance;

// Entry points that content and delayed calls name; they do nothing yet.
void KameraKonum::firstWiew() {}
void KameraKonum::helpWiew() {}
