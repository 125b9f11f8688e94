/*
 * Picks the image's colour late in the frame, after the models' updates have changed hastasayisi;
 * without a TrainingModels instance it stays calm.
 */
#include "stations/stuck_pill.hpp"

#include "runtime/core/object.hpp"
#include "runtime/ui/image.hpp"
#include "stations/training_models.hpp"

void StuckPill::late_update() {
    auto* image = get_component<rt::Image>();
    if (!image) return;
    const TrainingModels* models = TrainingModels::instance.get();
    image->color = models && models->hastasayisi >= 1 ? alarm : calm;
}
