#include "player/biriken_para_script.hpp"

rt::Ref<birikenParaScript> birikenParaScript::instance;

// Entry points that content and delayed calls name; they do nothing yet.
void birikenParaScript::paraEkle() {}
void birikenParaScript::paralariTopla() {}
