#include "customers/tutorial_hint.hpp"
