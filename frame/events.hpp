// Events with listeners called in the order they were added: functions added by code, and methods bound
// in content ([{"target": "@id", "method": "Name"}], a method registered by name on a component of the
// target, resolved at load).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/core/component.hpp"
#include "runtime/core/ref.hpp"
#include "runtime/reflect/values.hpp"

namespace QelTemplate {

class EventListeners {
  public:
    std::uint64_t add(std::function<void(bool)> fn);
    void add_bound(rt::Ref<rt::Component> target, std::string method);
    void remove(std::uint64_t id);
    std::size_t count() const { return listeners_.size(); }
    // Whether content bound `method` (of a component that still lives) to this event.
    bool binds(std::string_view method) const {
        for (auto& l : listeners_)
            if (!l.fn && l.component && l.method == method) return true;
        return false;
    }
    // Calls every listener in order; a failing one is logged and the rest still run.
    void invoke(rt::Component& owner, bool arg) const;

    // Reads [{"target": "@id", "method": "Name"}] from content.
    void load(const nlohmann::json& j, rt::LoadContext& ctx);

  private:
    struct Listener {
        std::uint64_t id;
        std::function<void(bool)> fn;      // code
        rt::Ref<rt::Component> component;  // or a bound method
        std::string method;
    };
    std::vector<Listener> listeners_;
    std::uint64_t next_id_ = 1;
};

// An event without arguments.
class Event {
  public:
    explicit Event(rt::Component& owner) : owner_(owner) {}
    std::uint64_t AddListener(std::function<void()> fn) {
        return listeners.add([fn = std::move(fn)](bool) { fn(); });
    }
    void RemoveListener(std::uint64_t id) { listeners.remove(id); }
    void Invoke() const { listeners.invoke(owner_, false); }

    EventListeners listeners;

  private:
    rt::Component& owner_;
};

// The end of a level: true for success, false for failure. Methods bound in content take no argument.
class EndGameEvent {
  public:
    explicit EndGameEvent(rt::Component& owner) : owner_(owner) {}
    std::uint64_t AddListener(std::function<void(bool)> fn) { return listeners.add(std::move(fn)); }
    void RemoveListener(std::uint64_t id) { listeners.remove(id); }
    void Invoke(bool success) const { listeners.invoke(owner_, success); }

    EventListeners listeners;

  private:
    rt::Component& owner_;
};

}  // namespace QelTemplate
