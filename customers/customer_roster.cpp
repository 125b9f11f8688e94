/*
 * Collects each walker as it awakes and drops destroyed ones only when the list is next asked for.
 */
#include "customers/customer_roster.hpp"

#include <algorithm>

#include "customers/active_boy_controller.hpp"

void CustomerRoster::add(ActiveBoyController& walker) {
    walkers_.emplace_back(&walker);
    ++added_;
}

const std::vector<rt::Ref<ActiveBoyController>>& CustomerRoster::walkers() {
    std::erase_if(walkers_, [](const rt::Ref<ActiveBoyController>& w) { return !w; });
    return walkers_;
}
