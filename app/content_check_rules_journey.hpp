// The journey's geometry on the real navigation surface: where customers walk between the turnstile, the
// stations, the drink bar, the changing room and the exit, and what they must and must not cross.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/content_check_view.hpp"

namespace rt {
class NavSurface;
class Object;
}  // namespace rt

namespace gymfloor {

struct JourneyPlaces {
    const rt::Object* turnstile_head = nullptr;  // queue point 0
    const rt::Object* exit = nullptr;            // the exit point
    struct Spot {
        const rt::Object* spot;
        const rt::Object* arrival;  // its own station's arrival volume
    };
    std::vector<Spot> spots;
    std::vector<std::pair<const rt::Object*, Footprint>> arrivals;
    std::vector<const rt::Object*> drink_places, room_places;
    const rt::Object* cash_desk = nullptr;
    Footprint cash_desk_box;
};

using JourneyFail = std::function<void(const rt::Object&, const std::string&)>;

// A customer's capsule touches a volume this far before its centre line enters it.
inline constexpr float customer_radius = 0.3f;

// On the surface as the scene starts: no path from the turnstile to a waiting spot, or from a waiting spot to
// the exit, runs through another station's arrival volume; the path from every waiting spot, drink-bar place
// and changing-room place to the exit enters the cash desk exactly once.
void check_journey_paths(const rt::NavSurface& surface, const JourneyPlaces& places, const JourneyFail& fail);
// On the same surface with the cash desk's volume made solid: the exit must be out of reach from those
// places, so that no route at all skips the desk.
void check_no_route_skips_the_desk(const rt::NavSurface& blocked, const JourneyPlaces& places,
                                   const JourneyFail& fail);

}  // namespace gymfloor
