/*
 * Builds the name and value lists for Ease and LoopType and hands them to the registry, taking the
 * ease names from ease_name.
 */
#include "runtime/tween/tween_registration.hpp"

#include <string>
#include <utility>
#include <vector>

#include "runtime/reflect/registry.hpp"
#include "runtime/tween/ease.hpp"
#include "runtime/tween/tween.hpp"

namespace rt {

void register_tween_types(Registry& registry) {
    std::vector<std::pair<std::string, Ease>> eases;
    // Relies on Default being the first enumerator, InOutBounce the last, and no gaps between.
    for (int e = static_cast<int>(Ease::Default); e <= static_cast<int>(Ease::InOutBounce); ++e)
        eases.emplace_back(std::string(ease_name(static_cast<Ease>(e))), static_cast<Ease>(e));
    registry.enumeration<Ease>("Ease", std::move(eases));
    registry.enumeration<LoopType>("LoopType", {{"Restart", LoopType::Restart}, {"Yoyo", LoopType::Yoyo}});
}

}  // namespace rt
