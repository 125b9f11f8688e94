/*
 * Holds four settings in memory beside their stored copies. GetDatas() fills the fields from the
 * store, and each setter updates its field and saves through write(). A field assigned directly is
 * not saved, and the next GetDatas() overwrites it.
 */
#include "frame/data_manager.hpp"

#include "frame/singleton.hpp"
#include "runtime/core/world.hpp"
#include "runtime/store/settings_store.hpp"

namespace QelTemplate {

rt::Ref<DataManager> DataManager::instance;

void DataManager::awake() {
    // When register_persistent returns false the fields keep their initialisers, so level stays 0
    // instead of level_default, 1.
    if (register_persistent(*this)) GetDatas();
}

void DataManager::GetDatas() {
    auto& store = world().service<rt::SettingsStore>();
    level = store.get_int(LEVEL_DATA, level_default);
    money = store.get_int(MONEY_DATA, money_default);
    // Only a stored 1 means on; 2, -1 or 0 read as off.
    sound = store.get_int(SOUND_DATA, sound_default) == 1;
    vibration = store.get_int(VIBRATION_DATA, vibration_default) == 1;
}

void DataManager::write(const std::string& key, int value) {
    auto& store = world().service<rt::SettingsStore>();
    store.set_int(key, value);
    store.flush();
}

void DataManager::SetLevel(int _level) {
    level = _level;
    write(LEVEL_DATA, level);
}

void DataManager::SetMoney(int _money) {
    money = _money;
    write(MONEY_DATA, money);
}

void DataManager::SetSound(bool isOn) {
    // Written as exactly 1 or 0 to suit the == 1 test in GetDatas().
    write(SOUND_DATA, isOn ? 1 : 0);
    sound = isOn;
}

void DataManager::SetVibration(bool isOn) {
    write(VIBRATION_DATA, isOn ? 1 : 0);
    vibration = isOn;
}

}  // namespace QelTemplate
