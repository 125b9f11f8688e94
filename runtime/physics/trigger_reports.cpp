// Trigger overlaps after each step, and the enter / stay / leave callbacks they turn into.
#include <algorithm>

#include "runtime/physics/box2d_shapes.hpp"
#include "runtime/physics/collider.hpp"
#include "runtime/physics/physics_world.hpp"

namespace rt {

namespace {

using Member = void (Component::*)(Collider&);

// A collider's footprint where its body stands after the step (shapes on bodies are kept relative to them).
template <class Entry>
Footprint placed(const Entry& e, const b2Fixture& fixture) {
    if (!e.body) return e.shape;
    const b2Body& body = *fixture.GetBody();
    return e.shape.placed_in({body.GetPosition().x, body.GetPosition().y}, body.GetAngle());
}

struct Callback {
    Member member;
    StepBits handles;
    const char* name;
};

template <class Pair>
bool before(const Pair& x, const Pair& y) {
    return x.a->order != y.a->order ? x.a->order < y.a->order : x.b->order < y.b->order;
}

}  // namespace

// A body's shapes move with it: any change of its place, to the last bit, looks for their overlaps again.
void PhysicsWorld::mark_moved_bodies() {
    for (auto& owned : bodies_) {
        BodyEntry& body = *owned;
        if (body.removed || !body.body) continue;
        const b2Vec2 p = body.body->GetPosition();
        const float angle = body.body->GetAngle();
        if (body.queried && p.x == body.queried_x && p.y == body.queried_y && angle == body.queried_angle)
            continue;
        body.queried = true;
        body.queried_x = p.x;
        body.queried_y = p.y;
        body.queried_angle = angle;
        for (b2Fixture* f = body.body->GetFixtureList(); f; f = f->GetNext())
            reinterpret_cast<ColliderEntry*>(f->GetUserData().pointer)->moved = true;
    }
}

void PhysicsWorld::find_overlaps(std::vector<Pair>& out) {
    mark_moved_bodies();
    out.clear();
    // Two shapes that both stayed put (same place, same fixture) overlap exactly as they did.
    for (const Pair& p : pairs_)
        if (!p.a->moved && !p.b->moved) out.push_back(p);
    // Around every shape that moved, everything it overlaps now: a pair needs a trigger and a body on at
    // least one side. A pair of two moved shapes is found from both; the duplicate goes below.
    struct Query : b2QueryCallback {
        const ColliderEntry* self = nullptr;
        const b2Fixture* fixture = nullptr;
        std::vector<Pair>* out = nullptr;
        bool ReportFixture(b2Fixture* f) override {
            if (f->GetBody() == fixture->GetBody()) return true;  // one body's own shapes, or two static ones
            auto* other = reinterpret_cast<ColliderEntry*>(f->GetUserData().pointer);
            if (!self->trigger && !other->trigger) return true;
            if (!self->body && !other->body) return true;
            // The broad phase only proposes; the footprints decide, so a trigger agrees with the point query
            // and the content check (Box2D's own test would count its polygon skin of about a centimetre).
            if (!overlaps(placed(*self, *fixture), placed(*other, *f))) return true;
            auto* me = const_cast<ColliderEntry*>(self);
            out->push_back(me->order < other->order ? Pair{me, other} : Pair{other, me});
            return true;
        }
    } query;
    // The same test over the trigger tree's proposals.
    struct TriggerQuery {
        Query* query;
        const b2DynamicTree* tree;
        bool QueryCallback(int proxy) {
            return query->ReportFixture(static_cast<ColliderEntry*>(tree->GetUserData(proxy))->fixture);
        }
    } trigger_query{&query, triggers_.get()};
    query.out = &out;
    const std::size_t kept = out.size();
    // The shapes that moved, each trigger among them placed again in the trigger tree before any query.
    moved_.clear();
    for (auto& owned : colliders_) {
        ColliderEntry& e = *owned;
        if (!e.moved) continue;
        e.moved = false;
        if (e.removed || !e.fixture) continue;
        moved_.push_back(&e);
        if (e.trigger_proxy >= 0 && e.body)
            triggers_->MoveProxy(e.trigger_proxy, e.fixture->GetAABB(0), b2Vec2_zero);
    }
    for (ColliderEntry* e : moved_) {
        query.self = e;
        query.fixture = e->fixture;
        // A solid shape pairs only with triggers; a trigger with anything.
        if (e->trigger)
            b2_->QueryAABB(&query, e->fixture->GetAABB(0));
        else
            triggers_->Query(&trigger_query, e->fixture->GetAABB(0));
    }
    if (out.size() == kept) return;
    std::sort(out.begin(), out.end(), before<Pair>);
    out.erase(std::unique(out.begin(), out.end(),
                          [](const Pair& x, const Pair& y) { return x.a == y.a && x.b == y.b; }),
              out.end());
}

void PhysicsWorld::report_triggers() {
    find_overlaps(scratch_pairs_);
    // Both lists are sorted: one merge gives every pair's report in order.
    events_.clear();
    auto event = [](Report r, const Pair& p) { return Event{r, p.a, p.a->generation, p.b, p.b->generation}; };
    std::size_t i = 0, j = 0;
    while (i < pairs_.size() || j < scratch_pairs_.size()) {
        if (j == scratch_pairs_.size() || (i < pairs_.size() && before(pairs_[i], scratch_pairs_[j])))
            events_.push_back(event(Report::Leave, pairs_[i++]));
        else if (i == pairs_.size() || before(scratch_pairs_[j], pairs_[i]))
            events_.push_back(event(Report::Enter, scratch_pairs_[j++]));
        else {
            events_.push_back(event(Report::Stay, scratch_pairs_[j++]));
            ++i;
        }
    }
    std::swap(pairs_, scratch_pairs_);

    // Callbacks may enable, disable, create or destroy anything: a pair dropped meanwhile (its generation
    // moved on) reports no more.
    for (const Event& e : events_) {
        tell(e, true);
        tell(e, false);
    }
}

void PhysicsWorld::tell(const Event& e, bool first_side) {
    static constexpr Callback kCallbacks[] = {
        {&Component::on_trigger_enter, kStepTriggerEnter, "on_trigger_enter"},
        {&Component::on_trigger_stay, kStepTriggerStay, "on_trigger_stay"},
        {&Component::on_trigger_exit, kStepTriggerExit, "on_trigger_exit"}};
    const Callback& cb = kCallbacks[static_cast<int>(e.report)];
    ColliderEntry* self = first_side ? e.a : e.b;
    ColliderEntry* other = first_side ? e.b : e.a;
    // The pair was not dropped meanwhile (a dropped entry's collider may be gone: tested first).
    auto pair_kept = [&] {
        return e.a->generation == e.generation_a && e.b->generation == e.generation_b && !e.a->removed &&
               !e.b->removed;
    };
    // is_active_and_enabled() of both sides, spelt out on what the entries hold: this runs for every report.
    auto in_play = [](const ColliderEntry& side) {
        return side.collider->alive() && side.collider->enabled() && side.object->active_in_hierarchy();
    };
    auto still_on = [&] { return pair_kept() && in_play(*self) && in_play(*other); };
    if (!pair_kept()) return;
    // Only the components that handle this report hear it (the others' handlers do nothing); components
    // added by a callback hear from the next step on. The list is a scratch stack, so nothing is allocated.
    const std::size_t from = listeners_.size();
    for (auto& c : self->object->components())
        if (c->steps() & cb.handles) listeners_.push_back(c.get());
    if (listeners_.size() == from || !in_play(*self) || !in_play(*other)) {
        listeners_.resize(from);
        return;
    }
    for (std::size_t i = from; i < listeners_.size(); ++i) {
        Component* c = listeners_[i];
        if (i > from && !still_on()) break;
        // On self's object, which still_on() found active.
        if (!c->alive() || !c->enabled()) continue;
        world_.guarded(*c, cb.name, [&] { (c->*cb.member)(*other->collider); });
    }
    listeners_.resize(from);
}

}  // namespace rt
