#include "customers/tutorial_manager.hpp"

rt::Ref<TutorialManager> TutorialManager::instance;
