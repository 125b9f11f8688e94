// Scene objects: name, tag, activity, an ordered list of owned children, a transform and components.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "runtime/core/component.hpp"
#include "runtime/core/ref.hpp"

namespace rt {

class World;
class Object;

// Hears of every change that may move an object in the world or take it out of play: a move of it or of an
// ancestor, a re-parenting, its activity changing, a component of it disabled or destroyed, its own
// destruction. A service that keeps something built from some objects (the physics' shapes) hangs itself
// on those and looks again only at the ones it heard of, instead of at all of them on every step. It is
// told at the moment of the change, before any callback the change sends.
class ObjectWatcher {
  public:
    virtual void object_changed(Object& object) = 0;

  protected:
    ~ObjectWatcher() = default;
};

class Object : public Lifetime {
public:
    Object(World& world, std::string name);
    ~Object() override;

    World& world() const { return *world_; }
    // Creation order across the world's whole life: later objects have larger serials.
    std::uint64_t serial() const { return serial_; }

    std::string name;
    std::string tag = "Untagged";
    bool compare_tag(std::string_view t) const { return tag == t; }

    // Activity. Activating an object that was never active awakens its components.
    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const { return active_in_hierarchy_; }
    void set_active(bool active);
    bool destroyed() const { return !alive(); }

    // Hierarchy. Children are owned and ordered.
    Object* parent() const { return parent_; }
    std::size_t child_count() const { return children_.size(); }
    Object* child(std::size_t index) const;
    const std::vector<std::unique_ptr<Object>>& children() const { return children_; }
    std::size_t sibling_index() const;
    // Moves this object under `new_parent` (nullptr: to the scene root). Keeps the world placement unless
    // asked not to.
    void set_parent(Object* new_parent, bool keep_world_placement = true);
    // Direct child by name, or a path of names separated by '/'.
    Object* find(std::string_view path) const;
    bool is_child_of(const Object& ancestor) const;
    // For loaders building a tree off-world: appends a child without any lifecycle step.
    Object& add_built_child(std::unique_ptr<Object> child);
    Object* root();

    // Transform. Rotations are quaternions; Euler angles are degrees applied z, then x, then y.
    glm::vec3 local_position() const { return local_position_; }
    glm::quat local_rotation() const { return local_rotation_; }
    glm::vec3 local_scale() const { return local_scale_; }
    void set_local_position(glm::vec3 p);
    void set_local_rotation(glm::quat q);
    void set_local_scale(glm::vec3 s);
    glm::vec3 local_euler_angles() const;
    void set_local_euler_angles(glm::vec3 degrees);

    glm::mat4 local_to_world() const;
    glm::vec3 position() const;
    void set_position(glm::vec3 p);
    glm::quat rotation() const;
    void set_rotation(glm::quat q);
    glm::vec3 euler_angles() const;
    void set_euler_angles(glm::vec3 degrees);
    glm::vec3 lossy_scale() const;
    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 transform_point(glm::vec3 local) const;
    glm::vec3 inverse_transform_point(glm::vec3 world_point) const;

    // Set by every transform change of this object or an ancestor's re-parenting; cleared by the owner.
    bool has_changed = false;
    // Moves on at every change that may move this object in the world (its own transform, an ancestor's, a
    // re-parenting): a service that caches a placement compares it instead of recomputing every step.
    std::uint64_t transform_version() const { return transform_version_; }

    // One watcher per object (null: none); the service that set it clears it before it goes.
    void set_watcher(ObjectWatcher* watcher) { watcher_ = watcher; }
    ObjectWatcher* watcher() const { return watcher_; }

    // Components.
    template <class T, class... Args>
    T& add_component(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        c->set_steps(overridden_steps<T>());
        T& ref = *c;
        add_component(std::move(c));
        return ref;
    }
    Component& add_component(std::unique_ptr<Component> component);
    // Destroys the component at the end of the frame; its object stays.
    void remove_component(Component& component);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T>
    T* get_component() const {
        for (auto& c : components_)
            if (c->alive())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> get_components() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (c->alive())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Depth-first, this object first. Inactive objects are skipped unless asked for.
    template <class T>
    T* get_component_in_children(bool include_inactive = false) const {
        if (!include_inactive && !active_in_hierarchy_) return nullptr;
        if (auto* t = get_component<T>()) return t;
        for (auto& ch : children_)
            if (ch->alive())
                if (auto* t = ch->template get_component_in_children<T>(include_inactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> get_components_in_children(bool include_inactive = false) const {
        std::vector<T*> out;
        collect_in_children<T>(out, include_inactive);
        return out;
    }
    template <class T>
    T* get_component_in_parent(bool include_inactive = false) const {
        for (const Object* o = this; o; o = o->parent_)
            if (include_inactive || o->active_in_hierarchy_)
                if (auto* t = o->get_component<T>()) return t;
        return nullptr;
    }

private:
    friend class World;
    friend class Component;

    template <class T>
    void collect_in_children(std::vector<T*>& out, bool include_inactive) const {
        if (!include_inactive && !active_in_hierarchy_) return;
        for (auto* t : get_components<T>()) out.push_back(t);
        for (auto& ch : children_)
            if (ch->alive()) ch->template collect_in_children<T>(out, include_inactive);
    }
    void mark_changed_recursive();
    // For links to a parent made without a transform change (a tree hung under its parent as it is
    // attached): what this subtree built under its old parent no longer holds.
    void forget_world_matrices();
    void refresh_activity();  // recompute active_in_hierarchy_ for this subtree, sending enable/disable
    void tell_watcher() {
        if (watcher_) watcher_->object_changed(*this);
    }

    World* world_;
    std::uint64_t serial_;
    Object* parent_ = nullptr;
    std::vector<std::unique_ptr<Object>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    glm::vec3 local_position_{0.0f};
    glm::quat local_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 local_scale_{1.0f};
    std::uint64_t transform_version_ = 1;
    ObjectWatcher* watcher_ = nullptr;
    bool active_self_ = true;
    bool active_in_hierarchy_ = false;
    bool attached_ = false;   // part of the world (not a tree still being built by the loader)
    bool persistent_ = false;  // survives scene loads (root objects only)
    bool destroy_queued_ = false;
    // The world matrix as last built and the transform version it was built at (0: not built); kept after
    // the fields above so that the version and the activity, read on every step, stay together. Any change
    // that may move this object moves its version on, so a matching version means that neither it nor an
    // ancestor changed since: placements read every frame do not rebuild the parents' matrices.
    mutable glm::mat4 world_matrix_{1.0f};
    mutable std::uint64_t world_matrix_version_ = 0;
    // Its inverse, built on demand under the same rule (world points brought into this object's space).
    mutable glm::mat4 world_inverse_{1.0f};
    mutable std::uint64_t world_inverse_version_ = 0;
    // The world rotation, under the same rule (turning an object in world space reads the parents').
    mutable glm::quat world_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable std::uint64_t world_rotation_version_ = 0;
};

template <class T>
T* Component::get_component() const {
    return object_->get_component<T>();
}

// Euler helpers shared by transforms, tweens and the camera (degrees, z then x then y).
glm::quat quat_from_euler(glm::vec3 degrees);
glm::vec3 euler_from_quat(glm::quat q);

}  // namespace rt
