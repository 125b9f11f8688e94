/*
 * Mirrors the scene's colliders and rigidbodies into a Box2D world and carries the results back.
 * Components register entries; object watchers and setters note the colliders that changed, and
 * sync_shapes() compares those with their fixtures. step() then hands poses and velocities to
 * Box2D, steps it, writes positions back and reports triggers, in that order. Dropped entries are
 * marked `removed` and stay in memory until compact() runs at the start of the next step, so loops
 * over entries must skip them. Box2D's y is world z throughout.
 */
#include "runtime/physics/physics_world.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <glm/gtc/constants.hpp>

#include "runtime/physics/box2d_shapes.hpp"
#include "runtime/physics/collider.hpp"

namespace rt {

namespace {

// Shapes rebuild only when they change by more than float noise from recomputing transforms.
constexpr float kShapeTolerance = 1e-4f;
// Used for distances along each axis and for angles in radians alike.
constexpr float kMoveTolerance = 1e-5f;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

// Takes the short way round: 3.1 and -3.1 differ by 6.2, which is about 0.083 from a full turn, so
// the gap is 0.083.
float angle_gap(float a, float b) {
    return std::abs(std::remainder(a - b, glm::two_pi<float>()));
}

}  // namespace

PhysicsWorld::PhysicsWorld(World& world)
    : world_(world),
      b2_(std::make_unique<b2World>(b2Vec2(0.0f, 0.0f))),
      filter_(std::make_unique<SolidContactFilter>()),
      triggers_(std::make_unique<b2DynamicTree>()) {
    b2_->SetContactFilter(filter_.get());
    b2_->SetAllowSleeping(false);  // bodies are driven from outside every step
    b2BodyDef ground;
    ground.type = b2_staticBody;
    // Carries the fixtures of colliders that have no Rigidbody on their object or above it. It
    // stays at the origin unturned, so a world-space footprint fits it as it is.
    ground_ = b2_->CreateBody(&ground);
    world.add_system(Phase::FixedStep, 0, [this](double dt) { step(static_cast<float>(dt)); });
}

PhysicsWorld::~PhysicsWorld() {
    // Objects normally go before the services, each collider leaving on its on_destroy; any left are
    // unhooked.
    for (auto& [object, watch] : watches_) const_cast<Object*>(object)->set_watcher(nullptr);
}

// ---------------------------------------------------------------- registration

void PhysicsWorld::add_collider(Collider& c) {
    if (collider_index_.contains(&c)) return;
    // Zero means not registered before. The number stays on the collider when it is removed, which
    // is how it finds its old place again.
    if (c.creation_order_ == 0) c.creation_order_ = next_order_++;
    // Entries live on the heap because the index, the watch, the pairs and the fixture's user data
    // all keep their address, while the vector moves its elements about.
    auto owned = std::make_unique<ColliderEntry>();
    ColliderEntry& e = *owned;
    e.collider = &c;
    e.ref = Ref<Collider>(&c);
    e.object = &c.object();
    e.order = c.creation_order_;
    // A collider enabled again keeps its place in the order.
    auto at = std::upper_bound(colliders_.begin(), colliders_.end(), e.order,
                               [](std::uint64_t order, const auto& other) { return order < other->order; });
    colliders_.insert(at, std::move(owned));
    collider_index_[&c] = &e;
    c.physics_ = this;
    watch(e);
    // The fixture is not built here but at the next sync, when the component's fields and
    // transform are read.
    note(e);
}

void PhysicsWorld::remove_collider(Collider& c) {
    auto it = collider_index_.find(&c);
    if (it != collider_index_.end()) drop_collider(*it->second);
}

void PhysicsWorld::collider_changed(Collider& c) {
    auto it = collider_index_.find(&c);
    if (it != collider_index_.end()) note(*it->second);
}

void PhysicsWorld::note(ColliderEntry& e) {
    // The flag keeps an entry from standing in noted_ twice, however often its object changes
    // between syncs.
    if (e.noted) return;
    e.noted = true;
    noted_.push_back(&e);
}

void PhysicsWorld::Watch::object_changed(Object&) {
    for (ColliderEntry* e : colliders) physics->note(*e);
}

void PhysicsWorld::watch(ColliderEntry& e) {
    Object& o = const_cast<Object&>(*e.object);
    auto& watch = watches_[&o];
    if (!watch) {
        // An object has one watcher slot, shared by all its colliders through a single Watch.
        // Taking over another service's watcher would cut that service off.
        if (o.watcher()) throw std::logic_error("object '" + o.name + "' is watched by another service");
        watch = std::make_unique<Watch>();
        watch->physics = this;
        o.set_watcher(watch.get());
    }
    watch->colliders.push_back(&e);
}

// The object is still in memory here: its colliders leave on their on_destroy, before it is deleted.
void PhysicsWorld::unwatch(ColliderEntry& e) {
    auto it = watches_.find(e.object);
    if (it == watches_.end()) return;
    std::erase(it->second->colliders, &e);
    // The Watch stays hung on the object until its last collider leaves.
    if (!it->second->colliders.empty()) return;
    const_cast<Object*>(e.object)->set_watcher(nullptr);
    watches_.erase(it);
}

void PhysicsWorld::add_body(Rigidbody& rb) {
    if (body_index_.contains(&rb)) return;
    auto owned = std::make_unique<BodyEntry>();
    BodyEntry& e = *owned;
    e.rb = &rb;
    e.ref = Ref<Rigidbody>(&rb);
    bodies_.push_back(std::move(owned));
    body_index_[&rb] = &e;
    ++bodies_version_;
    // With several rigidbodies on one object the first registered carries the colliders; later
    // ones wait until drop_body() hands the object on.
    body_by_object_.try_emplace(&rb.object(), &e);
}

void PhysicsWorld::remove_body(Rigidbody& rb) {
    auto it = body_index_.find(&rb);
    if (it != body_index_.end()) drop_body(*it->second);
}

void PhysicsWorld::drop_collider(ColliderEntry& e) {
    if (e.removed) return;
    // Set before anything else is undone, so a second call does nothing. The entry itself must
    // outlive this call, since sync_shapes() may be iterating over it.
    e.removed = true;
    removals_ = true;
    destroy_fixture(e);
    drop_pairs(e);
    collider_index_.erase(e.collider);
    e.collider->physics_ = nullptr;
    unwatch(e);
}

void PhysicsWorld::drop_pairs(ColliderEntry& e) {
    // Events store the generation of both sides, so one recorded before this point no longer
    // matches the entry.
    ++e.generation;
    std::erase_if(pairs_, [&](const Pair& p) { return p.a == &e || p.b == &e; });
}

void PhysicsWorld::drop_body(BodyEntry& e) {
    if (e.removed) return;
    e.removed = true;
    removals_ = true;
    ++bodies_version_;
    if (e.body) {
        // Its colliders fall back to static (or to another body) at the next sync.
        for (b2Fixture* f = e.body->GetFixtureList(); f; f = f->GetNext()) {
            // DestroyBody() frees the body's fixtures too, so each entry must let go of its
            // pointer first. The proxies in triggers_ are ours and would otherwise stay behind.
            auto* ce = reinterpret_cast<ColliderEntry*>(f->GetUserData().pointer);
            forget_trigger(*ce);
            ce->fixture = nullptr;
            ce->body = nullptr;
            ce->moved = true;
        }
        b2_->DestroyBody(e.body);
        e.body = nullptr;
    }
    body_index_.erase(e.rb);
    auto it = body_by_object_.find(&e.rb->object());
    // Only the body in charge of the object is replaced: the next live one in registration order
    // takes over. Dropping one that was merely waiting changes nothing here.
    if (it != body_by_object_.end() && it->second == &e) {
        body_by_object_.erase(it);
        for (auto& other : bodies_)
            if (!other->removed && other.get() != &e && &other->rb->object() == &e.rb->object()) {
                body_by_object_[&e.rb->object()] = other.get();
                break;
            }
    }
}

void PhysicsWorld::compact() {
    if (!removals_) return;
    removals_ = false;
    // This has to come first: it reads `removed` through raw pointers to entries that the next
    // line frees.
    std::erase_if(noted_, [](const ColliderEntry* e) { return e->removed; });
    std::erase_if(colliders_, [](const auto& e) { return e->removed; });
    std::erase_if(bodies_, [](const auto& e) { return e->removed; });
}

// ---------------------------------------------------------------- shapes and bodies

PhysicsWorld::BodyEntry* PhysicsWorld::owner_of(const Collider& c) const {
    // The nearest Rigidbody wins, beginning with the collider's own object and going up through
    // its parents.
    for (const Object* o = &c.object(); o; o = o->parent()) {
        auto it = body_by_object_.find(o);
        if (it != body_by_object_.end()) return it->second;
    }
    return nullptr;
}

// Needs a finite pose, which sync_shapes() has read and checked just before.
void PhysicsWorld::create_body(BodyEntry& e) {
    e.kinematic = e.rb->is_kinematic;  // as set up by now, not as at on_enable
    b2BodyDef def;
    def.type = e.kinematic ? b2_kinematicBody : b2_dynamicBody;
    def.position.Set(e.pose_position.x, e.pose_position.z);
    def.angle = e.pose_angle;
    def.fixedRotation = true;
    def.allowSleep = false;
    def.gravityScale = 0.0f;
    e.body = b2_->CreateBody(&def);
    // Starting from the pose itself keeps sync_bodies() from taking the first placement for a move
    // by game code and sweeping the body.
    e.written = e.pose_position;
    e.last_velocity = e.rb->velocity;
}

void PhysicsWorld::forget_trigger(ColliderEntry& e) {
    if (e.trigger_proxy < 0) return;
    triggers_->DestroyProxy(e.trigger_proxy);
    e.trigger_proxy = -1;
}

void PhysicsWorld::destroy_fixture(ColliderEntry& e) {
    if (!e.fixture) return;
    forget_trigger(e);
    e.fixture->GetBody()->DestroyFixture(e.fixture);
    e.fixture = nullptr;
    e.body = nullptr;
    // Makes the next report look for this collider's overlaps again.
    e.moved = true;
}

void PhysicsWorld::build_fixture(ColliderEntry& e, BodyEntry* owner, const Footprint& shape, bool trigger) {
    // The old fixture goes first, along with its trigger proxy, so that an entry has one fixture
    // at most.
    destroy_fixture(e);
    Box2dShape built(shape);
    b2FixtureDef def;
    def.shape = built.shape;
    def.isSensor = trigger;
    def.density = trigger ? 0.0f : 1.0f;  // triggers add no mass
    def.friction = 0.0f;                  // bodies slide along walls
    def.restitution = 0.0f;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&e);
    // Box2D clones the shape, so `built` may go out of scope. The shape must already be relative
    // to the owner's body, or in world space for the ground.
    e.fixture = (owner ? owner->body : ground_)->CreateFixture(&def);
    if (trigger) e.trigger_proxy = triggers_->CreateProxy(e.fixture->GetAABB(0), &e);
    e.body = owner;
    e.shape = shape;
    e.trigger = trigger;
    e.moved = true;
}

void PhysicsWorld::sync_shapes() {
    for (auto& owned : bodies_) {
        BodyEntry& e = *owned;
        if (e.removed) continue;
        // The reference is tested before `rb` is followed, because a destroyed component may not
        // have left the index yet.
        if (!e.ref || !e.rb->is_active_and_enabled()) {
            drop_body(e);  // destroyed, its on_disable still to come
            continue;
        }
        const Object& o = e.rb->object();
        // Position and angle are read again only when the transform has changed since the last
        // reading.
        if (e.pose_version != o.transform_version()) {
            e.pose_position = o.position();
            e.pose_angle = floor_angle(o.local_to_world());
            e.pose_version = o.transform_version();
        }
        const bool placed = std::isfinite(e.pose_position.x) && std::isfinite(e.pose_position.z) &&
                            std::isfinite(e.pose_angle);
        if (!e.body && placed) create_body(e);  // Box2D must never see a NaN
    }
    // A body that came or went may change which body any collider hangs on: then every one is looked at.
    syncing_.clear();
    // colliders_ is already in creation order, so this branch needs no sort.
    if (bodies_version_ != synced_bodies_) {
        synced_bodies_ = bodies_version_;
        for (auto& owned : colliders_)
            if (!owned->removed) syncing_.push_back(owned.get());
    } else {
        // syncing_ was just cleared, so the swap leaves noted_ empty and both vectors keep their
        // storage.
        syncing_.swap(noted_);
        // In creation order, as Box2D must see the fixtures come and go for the same results.
        std::sort(syncing_.begin(), syncing_.end(),
                  [](const auto* a, const auto* b) { return a->order < b->order; });
    }
    // Matters after the full pass, where noted_ still holds entries; after the swap there is
    // nothing left in it.
    for (ColliderEntry* e : noted_) e->noted = false;
    noted_.clear();
    for (ColliderEntry* e : syncing_) {
        // Cleared before the comparison, or note() would refuse to put an unplaced collider back
        // for the next sync.
        e->noted = false;
        if (!e->removed && !sync_collider(*e)) note(*e);
    }
}

bool PhysicsWorld::sync_collider(ColliderEntry& e) {
    // This is is_active_and_enabled() spelt out on what the entry holds (the reference shares the collider's
    // life).
    const Collider& c = *e.collider;
    // A dropped collider counts as settled and is not retried. It returns through add_collider()
    // with a new entry.
    if (!e.ref || !c.enabled() || !e.object->active_in_hierarchy()) {
        drop_collider(e);
        return true;
    }
    // Colliders that did not move keep their fixture as placed. The cheap tests first.
    const std::uint64_t version = e.object->transform_version();
    if (e.fixture && version == e.placed_version && bodies_version_ == e.placed_bodies &&
        c.is_trigger() == e.trigger && c.center() == e.placed_center && c.dimensions() == e.placed_dimensions)
        return true;
    const glm::vec4 dimensions = c.dimensions();
    BodyEntry* owner = owner_of(c);
    Footprint shape = c.footprint();
    // In the body's frame, a collider carried along by its body keeps its shape: one unit ahead of
    // a body at x = 5 or at x = 6, its center is 1 either way. The fixture then survives the move.
    if (owner) shape = shape.relative_to({owner->pose_position.x, owner->pose_position.z}, owner->pose_angle);
    const bool trigger = c.is_trigger();
    // An owner lacks a body while its own pose is not finite. Returning false keeps the collider
    // noted, so each sync tries again.
    if (!shape.finite() || (owner && !owner->body)) {
        destroy_fixture(e);  // takes part in nothing until its transform is sound again
        return false;
    }
    if (!e.fixture || owner != e.body || trigger != e.trigger || !shape.near(e.shape, kShapeTolerance))
        build_fixture(e, owner, shape, trigger);
    else {
        // Heights mean nothing to Box2D and need no rebuild. The other fields must stay as built,
        // so that small drifts add up against the real fixture: with steps of 0.00003 the fourth
        // makes 0.00012, which passes the tolerance of 0.0001.
        e.shape.bottom = shape.bottom;
        e.shape.top = shape.top;
    }
    e.placed_version = version;
    e.placed_bodies = bodies_version_;
    e.placed_center = c.center();
    e.placed_dimensions = dimensions;
    return true;
}

// Runs after sync_shapes(), which read the poses and made the bodies, and needs dt above zero for
// the sweep.
void PhysicsWorld::sync_bodies(float dt) {
    for (auto& owned : bodies_) {
        BodyEntry& e = *owned;
        if (e.removed || !e.body) continue;
        Rigidbody& rb = *e.rb;
        if (rb.is_kinematic != e.kinematic) {
            // The velocity it moved with stops counting; a velocity the game set meanwhile stands.
            if (rb.is_kinematic && rb.velocity == e.last_velocity) rb.velocity = glm::vec3(0.0f);
            e.kinematic = rb.is_kinematic;
            e.body->SetType(e.kinematic ? b2_kinematicBody : b2_dynamicBody);
        }
        rb.velocity.y = 0.0f;
        b2Vec2 velocity(rb.velocity.x, rb.velocity.z);

        if (!std::isfinite(e.pose_position.x) || !std::isfinite(e.pose_position.z) ||
            !std::isfinite(e.pose_angle) || !std::isfinite(velocity.x) || !std::isfinite(velocity.y)) {
            // Box2D must never see a NaN: the body holds still until game code places it soundly again.
            e.body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
            // Taking over the body's own place means write_back() touches the object only if the
            // step itself shifts the body. Height stays as read.
            e.pose_position = {e.body->GetPosition().x, e.pose_position.y, e.body->GetPosition().y};
            e.pose_version = 0;  // read the object again next step
            continue;
        }
        const b2Vec2 current = e.body->GetPosition();
        const b2Vec2 target(e.pose_position.x, e.pose_position.z);
        // Written so that a NaN left in `written` counts as moved.
        const bool moved = !(std::abs(e.pose_position.x - e.written.x) <= kMoveTolerance &&
                             std::abs(e.pose_position.z - e.written.z) <= kMoveTolerance);
        const float angle = e.body->GetAngle();
        // The exact comparison comes first and spares the remainder for bodies that did not turn.
        const bool turned = e.pose_angle != angle && angle_gap(e.pose_angle, angle) > kMoveTolerance;
        const b2Vec2 shift = target - current;
        // Dynamic bodies do not sweep: when game code moves one, it jumps to the target whatever
        // the distance, as a kinematic one does beyond teleport_distance.
        if (moved && e.kinematic && shift.Length() <= teleport_distance) {
            // Moved by game code: sweep there within the step, so it pushes what is in its way.
            if (turned) e.body->SetTransform(current, e.pose_angle);
            // The speed that covers the shift in one step, on top of the body's own velocity: a
            // shift of 0.3 with dt 0.02 adds 15. Since write_back() leaves a kinematic velocity
            // alone, the addition does not last beyond the step.
            velocity += (1.0f / dt) * shift;
        } else if (moved || turned) {
            e.body->SetTransform(moved ? target : current, e.pose_angle);
        }
        e.body->SetLinearVelocity(velocity);
        e.body->SetAngularVelocity(0.0f);
    }
}

void PhysicsWorld::write_back() {
    for (auto& owned : bodies_) {
        BodyEntry& e = *owned;
        if (e.removed || !e.body) continue;
        Rigidbody& rb = *e.rb;
        Object& o = rb.object();
        const b2Vec2 p = e.body->GetPosition();
        // Compared exactly, so a body at rest does not set its object's position, which would note
        // its colliders for nothing.
        if (p.x != e.pose_position.x || p.y != e.pose_position.z)
            o.set_position({p.x, e.pose_position.y, p.y});
        // Read back from the object rather than taken from p, so that rounding on the way through
        // parent transforms does not look like a move by game code next step.
        e.written = o.position();
        if (!e.kinematic) {
            const b2Vec2 v = e.body->GetLinearVelocity();
            rb.velocity = {v.x, 0.0f, v.y};
        }
        // sync_bodies() compares against this to tell whether the game set a velocity since.
        e.last_velocity = rb.velocity;
    }
}

void PhysicsWorld::step(float dt) {
    if (dt <= 0.0f) return;
    if (stepping_) throw std::logic_error("a physics step was started inside a physics step");
    stepping_ = true;
    // Clears the flag on every way out, including an exception from a callback, so that later
    // steps can still run.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{stepping_};
    // The order matters: entries are freed before any are collected, bodies exist before they are
    // driven, and objects hold their new positions before trigger callbacks run.
    compact();
    sync_shapes();
    sync_bodies(dt);
    step_clock_.time([&] { b2_->Step(dt, kVelocityIterations, kPositionIterations); });
    write_back();
    report_triggers();
}

// ---------------------------------------------------------------- queries

std::vector<StaticObstacle> PhysicsWorld::static_obstacles() {
    // Colliders enabled or moved since the last step are placed now, so the answer does not wait
    // for one. With no body, e->shape is in world space.
    sync_shapes();
    std::vector<StaticObstacle> out;
    for (auto& e : colliders_)
        if (!e->removed && e->fixture && !e->body && !e->trigger) out.push_back({e->shape, e->collider});
    return out;
}

std::vector<Collider*> PhysicsWorld::overlap_point(float x, float z) {
    if (!std::isfinite(x) || !std::isfinite(z)) return {};
    sync_shapes();
    struct Query : b2QueryCallback {
        b2Vec2 point;
        std::vector<ColliderEntry*> found;
        // The broad phase offers fixtures by loose bounds, hence the exact point test. Returning
        // true keeps the search going.
        bool ReportFixture(b2Fixture* f) override {
            auto* e = reinterpret_cast<ColliderEntry*>(f->GetUserData().pointer);
            if (e->trigger && f->TestPoint(point)) found.push_back(e);
            return true;
        }
    } query;
    query.point.Set(x, z);
    b2AABB box;
    box.lowerBound = query.point;
    box.upperBound = query.point;
    b2_->QueryAABB(&query, box);
    // The tree reports in no useful order; sorting makes the result repeatable.
    std::sort(query.found.begin(), query.found.end(), [](auto* a, auto* b) { return a->order < b->order; });
    std::vector<Collider*> out;
    for (auto* e : query.found) out.push_back(e->collider);
    return out;
}

std::vector<Collider*> PhysicsWorld::overlaps_of(const Collider& c) const {
    std::vector<Collider*> out;
    // The pairs are sorted with the older collider first, so older partners come out before
    // younger ones without another sort: for collider 2, pairs (1, 2) and (2, 3) give 1, then 3.
    for (const Pair& p : pairs_) {
        if (p.a->collider == &c) out.push_back(p.b->collider);
        if (p.b->collider == &c) out.push_back(p.a->collider);
    }
    return out;
}

}  // namespace rt
