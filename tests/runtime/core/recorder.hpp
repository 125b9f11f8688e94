// A component that writes every lifecycle step it receives into a shared journal, for ordering tests.
#pragma once

#include <string>
#include <vector>

#include "runtime/core/world.hpp"
#include "runtime/reflect/registry.hpp"

namespace core_tests {

inline std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

class Recorder : public rt::Component {
public:
    std::string label = "r";
    void awake() override { note("awake"); }
    void on_enable() override { note("enable"); }
    void start() override { note("start"); }
    void update() override {
        if (log_updates) note("update");
        if (on_update) on_update(*this);
    }
    void fixed_update() override {
        if (log_updates) note("fixed");
    }
    void late_update() override {
        if (log_updates) note("late");
    }
    void on_disable() override { note("disable"); }
    void on_destroy() override { note("destroy"); }
    void Ping() { note("Ping"); }

    void note(const std::string& what) { journal().push_back(label + ":" + what); }
    bool log_updates = true;
    std::function<void(Recorder&)> on_update;
};

// A scene singleton in the way the game writes them: registers when nothing is registered.
class Singleton : public rt::Component {
public:
    static inline rt::Ref<Singleton> instance;
    int value = 0;
    void awake() override {
        if (!instance) instance = this;
    }
};

inline void register_test_types() {
    auto& reg = rt::registry();
    reg.add<Recorder>("Recorder").field("label", &Recorder::label).field("log_updates", &Recorder::log_updates)
        .method("Ping", &Recorder::Ping);
    reg.add<Singleton>("Singleton").field("value", &Singleton::value);
}

}  // namespace core_tests
