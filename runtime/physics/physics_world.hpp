// The physics service: keeps a Box2D world on the floor plane (x, z) in step with the colliders and bodies of
// the scene, steps it every fixed step and reports trigger overlaps to the components.
//
// Each step: shapes and bodies follow the components (enable, disable, moves by game code), Box2D steps,
// bodies write their positions back, then trigger callbacks go out. A pair reports when at least one of its
// colliders is a trigger and at least one side has a body: enter on the first step of overlap, stay on every
// later one, leave on the first step without it. Disabling a collider or deactivating or destroying its
// object drops its pairs without a leave. Pairs report in the creation order of their colliders; within a
// pair the older collider's object hears first.
//
// Shapes are placed again only when something may have changed them: the colliders' objects are watched
// (runtime/core/object.hpp), so a move of one or of an ancestor, a deactivation, a disable or a destruction
// notes its colliders at once, and so does a collider's own setter; a body coming or going looks at every
// collider. Only noted colliders are compared with what their fixtures were built from.
//
// Overlaps come from Box2D's broad phase, queried after the step around the shapes that moved or changed
// (Box2D makes no contacts between kinematic and static bodies, and customers are kinematic while most
// volumes are static); a pair of shapes that both stayed put keeps its overlap from the step before.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "runtime/core/library_clock.hpp"
#include "runtime/core/ref.hpp"
#include "runtime/core/world.hpp"
#include "runtime/physics/footprint.hpp"

class b2World;
class b2Body;
class b2Fixture;
class b2DynamicTree;

namespace rt {

class Collider;
class Rigidbody;
class SolidContactFilter;

// A solid collider without a body, as the navigation build sees it.
struct StaticObstacle {
    Footprint footprint;  // world space
    Collider* collider = nullptr;
};

class PhysicsWorld : public Service {
  public:
    // A kinematic body moved by game code further than this in one step jumps there instead of sweeping
    // (sweeping pushes the bodies in its way).
    static constexpr float teleport_distance = 1.0f;

    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;

    // One physics step of `dt` seconds. The FixedStep system calls it; benchmarks may too.
    void step(float dt);

    // Enabled solid colliders without a body, in creation order.
    std::vector<StaticObstacle> static_obstacles();
    // Enabled trigger colliders whose footprint contains the point, in creation order. Shapes on bodies are
    // where the last step left them.
    std::vector<Collider*> overlap_point(float x, float z);
    // The colliders reported as overlapping `collider` at the last step, in creation order.
    std::vector<Collider*> overlaps_of(const Collider& collider) const;
    std::size_t overlap_count() const { return pairs_.size(); }
    std::size_t collider_count() const { return collider_index_.size(); }
    std::size_t body_count() const { return body_index_.size(); }
    // Time inside Box2D's own step (benchmarks turn it on).
    LibraryClock& step_clock() { return step_clock_; }

    // For the components' on_enable / on_disable / on_destroy.
    void add_collider(Collider& collider);
    void remove_collider(Collider& collider);
    void add_body(Rigidbody& body);
    void remove_body(Rigidbody& body);
    // For the colliders' setters: a field the shape is made from changed.
    void collider_changed(Collider& collider);

  private:
    struct BodyEntry {
        Rigidbody* rb = nullptr;
        Ref<Rigidbody> ref;
        b2Body* body = nullptr;
        glm::vec3 pose_position{0.0f};  // the object's placement read this step
        float pose_angle = 0.0f;
        std::uint64_t pose_version = 0;  // the object's transform version the pose was read at; 0: never
        glm::vec3 written{0.0f};         // the object's position after the last write-back
        glm::vec3 last_velocity{0.0f};
        // Where the body stood when its shapes' overlaps were last looked for; unset: never.
        float queried_x = 0.0f, queried_y = 0.0f, queried_angle = 0.0f;
        bool queried = false;
        bool kinematic = false;
        bool removed = false;
    };
    struct ColliderEntry {
        Collider* collider = nullptr;
        Ref<Collider> ref;
        const Object* object = nullptr;  // the collider's, read on every step
        std::uint64_t order = 0;
        b2Fixture* fixture = nullptr;
        BodyEntry* body = nullptr;  // the body the fixture hangs on; null: the static ground
        Footprint shape;            // as built: relative to the body when on one, else in world space
        bool trigger = false;
        // What the fixture was placed from: it is placed again only when one of these changes.
        std::uint64_t placed_version = 0;  // the object's transform version; 0: never
        std::uint64_t placed_bodies = 0;   // bodies_version_ (which body it hangs on)
        glm::vec3 placed_center{0.0f};
        glm::vec4 placed_dimensions{0.0f};
        std::uint32_t generation = 0;  // bumped whenever its pairs are dropped
        bool moved = true;             // its overlaps must be looked for again at the next report
        bool removed = false;
        bool noted = false;      // in noted_: to be compared at the next sync
        int trigger_proxy = -1;  // its place in triggers_ while it has a trigger fixture
    };
    // Hung on every object with registered colliders: notes them when the object changes.
    struct Watch final : ObjectWatcher {
        PhysicsWorld* physics = nullptr;
        std::vector<ColliderEntry*> colliders;
        void object_changed(Object& object) override;
    };
    struct Pair {
        ColliderEntry* a;  // a->order < b->order
        ColliderEntry* b;
    };
    enum class Report { Enter, Stay, Leave };
    struct Event {
        Report report;
        ColliderEntry* a;
        std::uint32_t generation_a;
        ColliderEntry* b;
        std::uint32_t generation_b;
    };

    // Shapes and bodies follow the components; safe between steps and inside callbacks.
    void sync_shapes();
    // Compares one collider with what its fixture was built from; false while it has no fixture (it is then
    // looked at again at every sync, until it is placed or dropped).
    bool sync_collider(ColliderEntry& e);
    void note(ColliderEntry& e);
    void watch(ColliderEntry& e);
    void unwatch(ColliderEntry& e);
    void sync_bodies(float dt);
    void write_back();
    void compact();
    void create_body(BodyEntry& e);
    void drop_body(BodyEntry& e);
    void build_fixture(ColliderEntry& e, BodyEntry* owner, const Footprint& shape, bool trigger);
    void destroy_fixture(ColliderEntry& e);
    void forget_trigger(ColliderEntry& e);
    void drop_collider(ColliderEntry& e);
    void drop_pairs(ColliderEntry& e);
    BodyEntry* owner_of(const Collider& collider) const;

    // Trigger reports (trigger_reports.cpp).
    void mark_moved_bodies();
    void find_overlaps(std::vector<Pair>& out);
    void report_triggers();
    void tell(const Event& event, bool first_side);

    World& world_;
    std::unique_ptr<b2World> b2_;
    std::unique_ptr<SolidContactFilter> filter_;
    b2Body* ground_ = nullptr;
    std::uint64_t next_order_ = 1;
    std::uint64_t bodies_version_ = 1;  // moves on whenever a body comes or goes
    bool stepping_ = false;
    bool removals_ = false;  // entries marked removed since the last compact()
    LibraryClock step_clock_;

    std::vector<std::unique_ptr<BodyEntry>> bodies_;  // registration order
    std::unordered_map<const Rigidbody*, BodyEntry*> body_index_;
    std::unordered_map<const Object*, BodyEntry*> body_by_object_;
    std::vector<std::unique_ptr<ColliderEntry>> colliders_;  // creation order
    std::unordered_map<const Collider*, ColliderEntry*> collider_index_;
    std::unordered_map<const Object*, std::unique_ptr<Watch>> watches_;
    std::vector<ColliderEntry*> noted_;    // to be compared at the next sync, in the order noted
    std::vector<ColliderEntry*> syncing_;  // scratch for sync_shapes, reused
    std::uint64_t synced_bodies_ = 0;      // bodies_version_ at the last sync that looked at every collider

    std::vector<Pair> pairs_;  // overlapping at the last step, sorted by creation order
    std::vector<Pair> scratch_pairs_;
    // The trigger fixtures alone, by their bounds: a solid shape that moved can only pair with one of these,
    // so its overlaps are looked for here rather than among every fixture of the world.
    std::unique_ptr<b2DynamicTree> triggers_;
    std::vector<ColliderEntry*> moved_;  // scratch for find_overlaps, reused
    std::vector<Event> events_;
    std::vector<Component*> listeners_;  // scratch for tell(), reused
};

}  // namespace rt
