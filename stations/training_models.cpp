#include "stations/training_models.hpp"

rt::Ref<TrainingModels> TrainingModels::instance;
