#include "customers/tutorial_zone.hpp"
