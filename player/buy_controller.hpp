// A purchase zone: sells its item once when the avatar walks in with enough money.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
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
    // The zone lies in the second hall: its label shows a lock instead of the price until the hall is
    // bought (the player cannot reach it before).
    bool needsHall = false;

    static constexpr std::string_view locked_label = "LOCKED";
    // What a zone of this name sells, in one word for its label; empty for other names.
    static std::string_view item_word(std::string_view zone_name);

    void start() override;
    void update() override;
    void on_trigger_enter(rt::Collider& other) override;

    void Geciktir();

  private:
    struct LabelRest {
        glm::vec3 position;
        rt::Color color;
    };
    void show_price();
    bool hall_locked() const;
    void refuse();
    void note_full_gym_time();
    std::optional<LabelRest> labelRest_;
    bool hallShown_ = false;  // the lock has given way to the price
    // The store entries that record what this zone sells, by the zone's name.
    std::vector<rt::StoreEntry> purchase_record() const;
    rt::Routine countdown();
    rt::Routine money_stream();
};
