// The cash desk: payments pile up in stacks until the player collects them.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/core/component.hpp"
#include "runtime/core/object.hpp"

class birikenParaScript : public rt::Component {
  public:
    std::vector<rt::Ref<rt::Object>> paralar;  // the five money stacks, in the order they are shown
    std::int32_t parasayisi = 0;               // payments waiting
    rt::Ref<rt::Object> BirikenParaSpawn;      // where collected bills start
    rt::Ref<rt::Object> MoneyMoneySpawn;       // where collected bills fly to
    std::int32_t paraGondermeSayaci = 0;       // bills sent in the current burst

    static rt::Ref<birikenParaScript> instance;
    static constexpr int payment = 100;

    void awake() override;

    // One payment from a leaving customer.
    void paraEkle();
    // Credits the whole pile.
    void paralariTopla();

  private:
    void show_stacks();
    rt::Routine bill_burst();
    double retry_at_ = 0;  // game time before which a refused collection is not tried again
};
