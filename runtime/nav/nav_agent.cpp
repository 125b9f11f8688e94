/*
 * Holds what an agent wants (destination, stopped, arrived) and leaves the walking to NavService
 * and its crowd. set_destination() snaps the target and requests a path; stop() withdraws the
 * request but keeps the destination, which lets resume() ask again. Distance and velocity are read
 * from the crowd through crowd_index_, so they need both a service and a place on the surface.
 */
#include "runtime/nav/nav_agent.hpp"

#include "runtime/core/object.hpp"
#include "runtime/nav/nav_service.hpp"
#include "runtime/nav/nav_surface.hpp"

namespace rt {

bool NavAgent::set_destination(glm::vec3 target) {
    NavService& nav = world().service<NavService>();
    target_ = target;
    destination_ = target;
    destination_snapped_ = false;
    // Without a surface the raw target stands as the destination, marked as not snapped.
    if (nav.has_surface()) {
        const auto at = nav.locate(target);
        if (!at) return false;
        destination_ = at->point;
        destination_snapped_ = true;
    }
    has_destination_ = true;
    stopped_ = false;
    arrived_ = false;
    nav.request_target(*this);
    return true;
}

glm::vec3 NavAgent::destination() const {
    return has_destination_ ? destination_ : object().position();
}

float NavAgent::remaining_distance() const {
    if (!has_destination_) return 0;
    const float straight = glm::distance(object().position(), destination_);
    const NavCrowd* crowd = service_ ? service_->crowd() : nullptr;
    // In these states the crowd has no corridor that leads to destination_, so the straight line
    // is the best answer.
    if (!on_surface() || !crowd || stopped_ || arrived_ || !target_requested_) return straight;
    if (!crowd->has_target(crowd_index_)) return straight;
    // This runs a path search on every call while planning lasts, so polling many agents then
    // costs more than reading a corridor.
    if (crowd->is_planning(crowd_index_)) {
        // The crowd plans over a few frames; the caller gets the length of the path it will walk now.
        const auto path = crowd->surface().find_path(object().position(), destination_);
        if (path.empty()) return straight;
        float length = glm::distance(object().position(), path.front());
        for (std::size_t i = 1; i < path.size(); ++i) length += glm::distance(path[i - 1], path[i]);
        // The gap after the path's end is added: 8 m of path ending 2 m short of the destination
        // gives 10.
        return length + glm::distance(path.back(), destination_);
    }
    return crowd->corridor_distance(crowd_index_) +
           glm::distance(crowd->corridor_end(crowd_index_), destination_);
}

glm::vec3 NavAgent::velocity() const {
    const NavCrowd* crowd = service_ ? service_->crowd() : nullptr;
    return on_surface() && crowd ? crowd->velocity(crowd_index_) : glm::vec3(0.0f);
}

void NavAgent::stop() {
    stopped_ = true;
    if (service_) service_->clear_target(*this);
}

void NavAgent::resume() {
    // An agent that was not stopped keeps its current request instead of starting a new plan.
    if (!stopped_) return;
    stopped_ = false;
    if (has_destination_ && service_) service_->request_target(*this);
}

void NavAgent::warp(glm::vec3 position) {
    if (service_)
        service_->warp(*this, position);
    else
        object().set_position(position);
}

void NavAgent::on_enable() {
    world().service<NavService>().add_agent(*this);
}

void NavAgent::on_disable() {
    // Clearing the flags as well means a later enable starts idle, with neither an old destination
    // nor an old stop.
    if (service_) service_->remove_agent(*this);
    has_destination_ = false;
    stopped_ = false;
    arrived_ = false;
}

}  // namespace rt
