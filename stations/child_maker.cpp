#include "stations/child_maker.hpp"
