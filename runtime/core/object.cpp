/*
 * Maintains the object tree, with its ownership, activity and transforms. Only local placement is
 * stored; world values are derived through the parents and cached against a version that changes
 * push down the subtree. Activity is likewise recomputed from parent to child, and the world is
 * asked to send the matching callbacks. Those callbacks may change the tree while it is being
 * walked, so destruction is held back and loops go by index.
 */
#include "runtime/core/object.hpp"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "runtime/core/world.hpp"

namespace rt {

namespace {
std::uint64_t next_serial() {
    static std::uint64_t counter = 0;  // one game thread; worlds in tests only need the order
    return ++counter;
}
}  // namespace

Object::Object(World& world, std::string n) : name(std::move(n)), world_(&world), serial_(next_serial()) {}

Object::~Object() {
    // Children first, so that no child outlives the parent it points at.
    children_.clear();
    components_.clear();
}

Object* Object::child(std::size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

// Scans the owning list, so the cost grows with the number of siblings. An object found in no list
// also yields 0.
std::size_t Object::sibling_index() const {
    if (!parent_) {
        auto& roots = world_->roots();
        for (std::size_t i = 0; i < roots.size(); ++i)
            if (roots[i].get() == this) return i;
        return 0;
    }
    for (std::size_t i = 0; i < parent_->children_.size(); ++i)
        if (parent_->children_[i].get() == this) return i;
    return 0;
}

// Each step takes the first live child with the name and never backtracks: for "A/B" with two
// children named A, only the first is searched for B. An empty path returns this object, and a
// missing part gives null.
Object* Object::find(std::string_view path) const {
    const Object* at = this;
    while (!path.empty() && at) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Object* next = nullptr;
        for (auto& ch : at->children_)
            if (ch->alive() && ch->name == part) {
                next = ch.get();
                break;
            }
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Object*>(at);
}

bool Object::is_child_of(const Object& ancestor) const {
    for (const Object* o = parent_; o; o = o->parent_)
        if (o == &ancestor) return true;
    return false;
}

Object& Object::add_built_child(std::unique_ptr<Object> child) {
    Object& c = *child;
    c.parent_ = this;
    // Linking leaves the transform version as it was, so world values cached without this parent
    // would still look current.
    c.forget_world_matrices();
    children_.push_back(std::move(child));
    return c;
}

Object* Object::root() {
    Object* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

void Object::set_parent(Object* new_parent, bool keep_world_placement) {
    // Moving an object under itself or a descendant would make a cycle, and the walks up the
    // parents would not end.
    if (new_parent == parent_ || new_parent == this || (new_parent && new_parent->is_child_of(*this))) return;
    // The world placement must be read before relinking, because these getters go through parent_.
    const glm::vec3 wp = position();
    const glm::quat wr = rotation();
    const glm::vec3 ws = lossy_scale();

    std::unique_ptr<Object> self;
    auto& from = parent_ ? parent_->children_ : world_->roots_;
    for (auto it = from.begin(); it != from.end(); ++it)
        if (it->get() == this) {
            // Ownership is taken out before the erase, which would otherwise delete this object.
            self = std::move(*it);
            from.erase(it);
            break;
        }
    if (!self) return;  // not attached anywhere: nothing to move
    parent_ = new_parent;
    (new_parent ? new_parent->children_ : world_->roots_).push_back(std::move(self));
    if (new_parent) persistent_ = false;

    if (keep_world_placement) {
        const glm::quat pr = new_parent ? new_parent->rotation() : glm::quat(1, 0, 0, 0);
        const glm::vec3 ps = new_parent ? new_parent->lossy_scale() : glm::vec3(1);
        // Each local value undoes the new parent's share: a world scale of 6 under a parent scale
        // of 2 becomes 3. An axis on which the parent's scale is zero keeps the world value,
        // avoiding a division by zero.
        local_rotation_ = glm::normalize(glm::inverse(pr) * wr);
        local_scale_ = glm::vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                                 ps.z != 0 ? ws.z / ps.z : ws.z);
        local_position_ = new_parent ? new_parent->inverse_transform_point(wp) : wp;
    }
    // Needed even when the local values are kept, since the new parent alone can move the whole
    // subtree.
    mark_changed_recursive();
    if (attached_) {
        World::DeferDestruction hold(*world_);
        refresh_activity();
    }
}

void Object::set_active(bool active) {
    if (active_self_ == active) return;
    active_self_ = active;
    if (attached_) {
        // A callback that destroys something must not have it deleted while these loops still visit it.
        World::DeferDestruction hold(*world_);
        refresh_activity();
    }
}

void Object::refresh_activity() {
    // The parent's stored result is used, so a parent has to be refreshed before its children. A
    // destroyed object counts as inactive whatever its own flag says.
    const bool now = active_self_ && (parent_ ? parent_->active_in_hierarchy_ : true) && alive();
    if (now == active_in_hierarchy_) {
        // Children may still differ if they were attached with a stale state.
        for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->refresh_activity();
        return;
    }
    active_in_hierarchy_ = now;
    tell_watcher();
    if (now) {
        world_->awaken(*this);
        // The size is read again on each pass, so components added by a callback are visited too;
        // enable_sent_ skips those already told.
        for (std::size_t i = 0; i < components_.size() && active_in_hierarchy_; ++i) {
            // A callback may have deactivated the object again: the rest then stay as they are.
            Component& c = *components_[i];
            if (c.alive() && c.enabled_ && !c.enable_sent_) world_->enable_component(c);
        }
    } else {
        for (std::size_t i = 0; i < components_.size() && !active_in_hierarchy_; ++i) {
            Component& c = *components_[i];
            if (c.enable_sent_) world_->disable_component(c);
        }
        world_->scheduler_stop_for(*this);
    }
    // Index loop: a callback above may append children.
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->refresh_activity();
}

// On an active, attached object the component awakes before this returns; otherwise that waits for
// activation. It is stored first, so awake can already find it through its object.
Component& Object::add_component(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.object_ = this;

    components_.push_back(std::move(component));
    if (attached_ && active_in_hierarchy_) {
        World::DeferDestruction hold(*world_);
        world_->register_dispatch(c);
        // Set before the call so that set_enabled works inside awake. A component that disables
        // itself there fails the test below and gets no on_enable.
        c.awoken_ = true;
        world_->guarded(c, "awake", [&] { c.awake(); });
        if (c.alive() && c.enabled_) world_->enable_component(c);
    }
    return c;
}

void Object::remove_component(Component& component) { world_->destroy(component); }

// --- transform

void Object::mark_changed_recursive() {
    has_changed = true;
    // Moves on before the watcher is told, so a watcher comparing versions already sees the
    // change.
    ++transform_version_;
    tell_watcher();
    for (auto& ch : children_) ch->mark_changed_recursive();
}

void Object::set_local_position(glm::vec3 p) {
    local_position_ = p;
    mark_changed_recursive();
}
void Object::set_local_rotation(glm::quat q) {
    local_rotation_ = glm::normalize(q);
    mark_changed_recursive();
}
void Object::set_local_scale(glm::vec3 s) {
    local_scale_ = s;
    mark_changed_recursive();
}
glm::vec3 Object::local_euler_angles() const { return euler_from_quat(local_rotation_); }
void Object::set_local_euler_angles(glm::vec3 degrees) { set_local_rotation(quat_from_euler(degrees)); }

void Object::forget_world_matrices() {
    // Versions start at 1 and count up, so 0 matches none and forces a rebuild on the next read.
    world_matrix_version_ = 0;
    world_inverse_version_ = 0;
    world_rotation_version_ = 0;
    tell_watcher();  // placed under another parent without a transform change
    for (auto& ch : children_) ch->forget_world_matrices();
}

glm::mat4 Object::local_to_world() const {
    if (world_matrix_version_ != transform_version_) {
        // Applied right to left: scale, rotation, then translation. A child at local x 1 under an
        // unrotated parent at x 10 with scale 2 ends up at x 12.
        const glm::mat4 m = glm::translate(glm::mat4(1.0f), local_position_) *
                            glm::mat4_cast(local_rotation_) * glm::scale(glm::mat4(1.0f), local_scale_);
        world_matrix_ = parent_ ? parent_->local_to_world() * m : m;
        world_matrix_version_ = transform_version_;
    }
    return world_matrix_;
}

// The local position is in the parent's space, so the object's own matrix need not be built.
glm::vec3 Object::position() const {
    return parent_ ? parent_->transform_point(local_position_) : local_position_;
}

void Object::set_position(glm::vec3 p) {
    set_local_position(parent_ ? parent_->inverse_transform_point(p) : p);
}

glm::quat Object::rotation() const {
    if (world_rotation_version_ != transform_version_) {
        world_rotation_ = parent_ ? parent_->rotation() * local_rotation_ : local_rotation_;
        world_rotation_version_ = transform_version_;
    }
    return world_rotation_;
}

void Object::set_rotation(glm::quat q) {
    // Solves parent * local = q for the local rotation.
    set_local_rotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

glm::vec3 Object::euler_angles() const { return euler_from_quat(rotation()); }
void Object::set_euler_angles(glm::vec3 degrees) { set_rotation(quat_from_euler(degrees)); }

// Multiplies scales axis by axis and ignores rotations between the levels, so it is exact only
// when those keep the axes aligned.
glm::vec3 Object::lossy_scale() const { return parent_ ? parent_->lossy_scale() * local_scale_ : local_scale_; }

glm::vec3 Object::transform_point(glm::vec3 local) const {
    return glm::vec3(local_to_world() * glm::vec4(local, 1.0f));
}

glm::vec3 Object::inverse_transform_point(glm::vec3 world_point) const {
    if (world_inverse_version_ != transform_version_) {
        world_inverse_ = glm::inverse(local_to_world());
        world_inverse_version_ = transform_version_;
    }
    return glm::vec3(world_inverse_ * glm::vec4(world_point, 1.0f));
}

// --- Euler angles: applied about z, then x, then y (q = qy * qx * qz), in degrees within [0, 360).

glm::quat quat_from_euler(glm::vec3 d) {
    const glm::vec3 r = glm::radians(d);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

glm::vec3 euler_from_quat(glm::quat q) {
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m = Ry * Rx * Rz; m[col][row]
    const float sx = -m[2][1];
    float x, y, z;
    // Both arguments of each atan2 carry the factor cos x, which cancels out while it is above
    // zero. Since asin stays within 90 degrees of zero, angles may return as an equivalent triple:
    // (100, 0, 0) reads back as (80, 180, 180).
    if (std::fabs(sx) < 0.9999999f) {
        x = std::asin(std::clamp(sx, -1.0f, 1.0f));
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {  // gimbal lock: fold z into y
        // With x at 90 degrees only y - z matters, so (90, 30, 10) becomes (90, 20, 0); at -90 it
        // is y + z.
        x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    auto wrap = [](float deg) {
        deg = std::fmod(deg, 360.0f);
        if (deg < 0) deg += 360.0f;
        // Rounding just below a full turn would otherwise show as nearly 360 instead of 0. A
        // negative angle such as -30 has become 330 by here.
        if (deg >= 360.0f - 1e-4f) deg = 0;
        return deg;
    };
    return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

}  // namespace rt
