/*
 * Defines the shared instance; allocate_slot and station_record() return nothing while it is null.
 */
#include "stations/station_directory.hpp"

rt::Ref<StationDirectory> StationDirectory::instance;
