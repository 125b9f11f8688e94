// Events with listeners: methods bound in content ([{"target": "@id", "method": "Name"}], loaded by the
// runtime as a button's are) and then functions added by code, each in the order it was added.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/core/component.hpp"
#include "runtime/core/ref.hpp"
#include "runtime/reflect/bound_methods.hpp"

namespace QelTemplate {

class EventListeners {
  public:
    std::uint64_t add(std::function<void(bool)> fn);
    void remove(std::uint64_t id);
    std::size_t count() const { return bound.size() + listeners_.size(); }
    // Calls every listener in order; a failing one is logged and the rest still run.
    void invoke(rt::Component& owner, bool arg) const;

    std::vector<rt::BoundMethod> bound;  // from content; bound methods take no argument

  private:
    struct Listener {
        std::uint64_t id;
        std::function<void(bool)> fn;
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
