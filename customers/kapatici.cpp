#include "customers/kapatici.hpp"
