// The only reader and writer of the frame's four settings-store keys. A persistent singleton: it reads the
// store once per run and keeps its values across scene loads. Every write is flushed at once.
#pragma once

#include <string>

#include "runtime/core/component.hpp"
#include "runtime/core/ref.hpp"

namespace QelTemplate {

class DataManager : public rt::Component {
  public:
    static rt::Ref<DataManager> instance;

    int level = 0;
    int money = 0;
    bool sound = false;
    bool vibration = false;

    void awake() override;

    void GetDatas();
    void SetLevel(int _level);
    void SetMoney(int _money);
    void SetSound(bool isOn);
    void SetVibration(bool isOn);

    // The keys, and what a missing key reads as.
    static constexpr const char* level_key = "level";
    static constexpr const char* money_key = "money";
    static constexpr const char* sound_key = "sound";
    static constexpr const char* vibration_key = "vibration";
    static constexpr int level_default = 1, money_default = 0, sound_default = 1, vibration_default = 1;

  private:
    void write(const std::string& key, int value);

    const std::string LEVEL_DATA = level_key;
    const std::string MONEY_DATA = money_key;
    const std::string SOUND_DATA = sound_key;
    const std::string VIBRATION_DATA = vibration_key;
};

}  // namespace QelTemplate
