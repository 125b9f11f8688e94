#include "player/gym_aletleri.hpp"

#include <algorithm>

#include "frame/contract.hpp"
#include "frame/singleton.hpp"
#include "player/buy_controller.hpp"
#include "player/buy_gym_alet_controller.hpp"
#include "runtime/store/settings_store.hpp"
#include "stations/station_families.hpp"

namespace keys = QelTemplate::contract::keys;

rt::Ref<GymAletleri> GymAletleri::instance;

namespace {

void set_active(const rt::Ref<rt::Object>& o, bool active) {
    if (o) o->set_active(active);
}

// The locker chain is not a station family but is rebuilt by the same rule.
constexpr int locker_zone_count = 9;

// Shows the first `bought` items of a chain, hides its first zone and shows the zone that follows, as the
// live purchases left them. A count above the chain's size counts as the whole chain: a repeated first run
// can add up more purchases than there are items, and showing nothing would lose them all. Zero or less
// leaves the chain as the scene has it. Zone entries at `zone_count` and beyond do not exist.
void rebuild_chain(const std::vector<rt::Ref<rt::Object>>& items,
                   const std::vector<rt::Ref<rt::Object>>& zones, int bought, int size, int zone_count) {
    if (bought < 1) return;
    const int n = std::min(bought, size);
    for (int k = 0; k < n && k < static_cast<int>(items.size()); ++k) set_active(items[k], true);
    if (!zones.empty()) set_active(zones[0], false);
    if (n < zone_count && n < static_cast<int>(zones.size())) set_active(zones[n], true);
}

}  // namespace

rt::Object* GymAletleri::station(const StationFamily& family, int k) {
    auto& list = stations(family);
    return k >= 0 && k < static_cast<int>(list.size()) ? list[k].get() : nullptr;
}

void GymAletleri::awake() {
    QelTemplate::register_scene_singleton(*this);
    QelTemplate::register_scene_singleton<StationDirectory>(*this);
}

void GymAletleri::start() {
    rebuild();
}

void GymAletleri::rebuild() {
    auto& store = world().service<rt::SettingsStore>();
    // Purchases made during the first run stay counted but are shown only once it is over.
    if (store.get_int(keys::tutorial) != 1) return;

    if (store.get_int(keys::Barmen) == 1) {
        set_active(barmen, true);
        set_active(buybarmen, false);
    }
    // The hall's door reads the flag itself; what the hall's zone sells (its sign) is shown again, and the
    // greeter's zone, which the live hall purchase offers, is offered again until the greeter is bought.
    const bool hall = store.get_int(keys::Salon) == 1;
    if (hall) {
        if (buysalon)
            if (auto* zone = buysalon->get_component<buyController>(); zone && zone->SellingItem)
                zone->SellingItem->set_active(true);
        set_active(buysalon, false);
    }
    if (store.get_int(keys::Buyurcu) == 1) {
        set_active(BuyBuyurcu, false);
        set_active(buyurcu, true);
    } else if (hall) {
        BUYbuyurcuAC();
    }

    BuyGymAletController* zones = BuyGymAletController::instance.get();
    const std::vector<rt::Ref<rt::Object>> none;
    for (const StationFamily& family : kStationFamilies) {
        rebuild_chain(stations(family), zones ? zones->zones(family) : none, store.get_int(family.count_key),
                      family.size, family.zone_count);
    }
    rebuild_chain(dolaplar, BUYdolaplar, store.get_int(keys::AlinanDolapSayisi), locker_count,
                  locker_zone_count);
}

void GymAletleri::BUYbuyurcuAC() {
    set_active(BuyBuyurcu, true);
}
