// Registers the audio types content files use: AudioSource.
#pragma once

#include "runtime/reflect/registry.hpp"

namespace rt {
void register_audio_types(Registry& registry);
}
