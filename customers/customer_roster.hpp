// Every walking customer of the world, in creation order, kept as customers are created and destroyed, so
// that tools and the state line find them without searching the object tree.
#pragma once

#include <vector>

#include "runtime/core/ref.hpp"
#include "runtime/core/world.hpp"

class ActiveBoyController;

class CustomerRoster : public rt::Service {
  public:
    explicit CustomerRoster(rt::World&) {}

    void add(ActiveBoyController& walker);
    // Live walkers, oldest first (hidden ones included).
    const std::vector<rt::Ref<ActiveBoyController>>& walkers();
    // How many were ever added: unchanged means no newcomer since the last look.
    std::size_t added() const { return added_; }

  private:
    std::vector<rt::Ref<ActiveBoyController>> walkers_;
    std::size_t added_ = 0;
};
