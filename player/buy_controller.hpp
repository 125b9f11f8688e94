// A purchase zone: sells its item once when the avatar walks in with enough money.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/core/color.hpp"
#include "runtime/core/component.hpp"
#include "runtime/core/object.hpp"
#include "runtime/store/settings_store.hpp"

class buyController : public rt::Component {
  public:
    rt::Ref<rt::Object> text;         // the price label, the zone's first child
    std::int32_t price = 0;           // money units; the countdown consumes it
    rt::Ref<rt::Object> SellingItem;  // shown when the purchase completes
    rt::Ref<rt::Object> NextLock;     // the next zone of the chain, shown when the purchase completes
    rt::Ref<rt::Object> MoneySpawn;   // where the flying money bundles start
    bool teksefer = false;            // the purchase has started

    void start() override;
    void on_trigger_enter(rt::Collider& other) override;

    void Geciktir();

  private:
    struct LabelRest {
        glm::vec3 position;
        rt::Color color;
    };
    void show_price();
    void refuse();
    std::optional<LabelRest> labelRest_;
    // The store entries that record what this zone sells, by the zone's name.
    std::vector<rt::StoreEntry> purchase_record() const;
    rt::Routine countdown();
    rt::Routine money_stream();
};
