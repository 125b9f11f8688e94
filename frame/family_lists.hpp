// One list of scene objects per station family, as the registries hold them (stations, purchase zones,
// training models). Content binds each list by the name the family table gives it, so the lists are
// declared and registered once for all families rather than once per family.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "frame/contract.hpp"
#include "runtime/core/object.hpp"
#include "runtime/reflect/registry.hpp"

namespace QelTemplate {

class FamilyLists {
  public:
    using List = std::vector<rt::Ref<rt::Object>>;

    List& operator[](const contract::StationFamily& f) { return lists_[contract::family_index(f)]; }
    const List& operator[](const contract::StationFamily& f) const {
        return lists_[contract::family_index(f)];
    }

  private:
    std::array<List, contract::station_families.size()> lists_;
};

// Registers one field per family on `type`, named by the row's `name` ("kosubantlari", ...) and loaded into
// that family's entry of the owner's `lists`, in table order.
template <class T>
void bind_family_lists(rt::TypeBuilder<T>& type, FamilyLists T::*lists,
                       std::string_view contract::StationFamily::*name) {
    for (const contract::StationFamily& f : contract::station_families) {
        type.field_fn(std::string(f.*name).c_str(),
                      [lists, &f](T& owner, const nlohmann::json& j, rt::LoadContext& ctx) {
                          rt::load_value((owner.*lists)[f], j, ctx);
                      });
    }
}

}  // namespace QelTemplate
