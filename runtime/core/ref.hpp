// Weak, liveness-checked references. Every object and component carries a shared life token; a Ref reads
// as null the moment its target is destroyed, so game code never holds a dangling pointer.
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace rt {

struct Life {
    bool alive = true;
};
using LifeToken = std::shared_ptr<Life>;

// Raised when game code calls through a reference whose target is gone. The frame loop catches it per
// callback, logs it once and carries on with the rest of the frame.
class NullReferenceError : public std::runtime_error {
public:
    explicit NullReferenceError(const std::string& what) : std::runtime_error(what) {}
};

// Base for everything a Ref can point at.
class Lifetime {
public:
    Lifetime() : life_(std::make_shared<Life>()) {}
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;
    virtual ~Lifetime() { life_->alive = false; }

    const LifeToken& life() const { return life_; }
    bool alive() const { return life_->alive; }

protected:
    void mark_dead() { life_->alive = false; }

private:
    LifeToken life_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target), life_(target ? target->life() : nullptr) {}
    Ref(T& target) : Ref(&target) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : ptr_(other.get()), life_(other.get() ? other.life_ : nullptr) {}

    T* get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return checked(); }
    T& operator*() const { return *checked(); }

    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return static_cast<const void*>(get()) == static_cast<const void*>(other.get());
    }
    bool operator==(const T* other) const { return get() == other; }

    void reset() {
        ptr_ = nullptr;
        life_.reset();
    }

private:
    template <class U>
    friend class Ref;

    T* checked() const {
        T* p = get();
        if (!p) throw NullReferenceError("call through a null reference");
        return p;
    }

    T* ptr_ = nullptr;
    LifeToken life_;
};

}  // namespace rt
