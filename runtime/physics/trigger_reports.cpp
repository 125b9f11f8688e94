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
    const char* name;
};

}  // namespace

void PhysicsWorld::find_overlaps(std::vector<Pair>& out) const {
    // Every pair with a body has a body side, so querying around bodies finds them all; a pair of two bodies
    // is kept by the side that is older.
    struct Query : b2QueryCallback {
        const ColliderEntry* self = nullptr;
        const b2Fixture* fixture = nullptr;
        std::vector<Pair>* out = nullptr;
        bool ReportFixture(b2Fixture* f) override {
            if (f->GetBody() == fixture->GetBody()) return true;
            auto* other = reinterpret_cast<ColliderEntry*>(f->GetUserData().pointer);
            if (!self->trigger && !other->trigger) return true;
            if (other->body && other->order < self->order) return true;
            // The broad phase only proposes; the footprints decide, so a trigger agrees with the point query
            // and the content check (Box2D's own test would count its polygon skin of about a centimetre).
            if (!overlaps(placed(*self, *fixture), placed(*other, *f))) return true;
            auto* me = const_cast<ColliderEntry*>(self);
            out->push_back(me->order < other->order ? Pair{me, other} : Pair{other, me});
            return true;
        }
    } query;
    query.out = &out;
    out.clear();
    for (auto& body : bodies_) {
        if (body->removed || !body->body) continue;
        for (b2Fixture* f = body->body->GetFixtureList(); f; f = f->GetNext()) {
            query.self = reinterpret_cast<const ColliderEntry*>(f->GetUserData().pointer);
            query.fixture = f;
            b2_->QueryAABB(&query, f->GetAABB(0));
        }
    }
    std::sort(out.begin(), out.end(), [](const Pair& x, const Pair& y) {
        return x.a->order != y.a->order ? x.a->order < y.a->order : x.b->order < y.b->order;
    });
}

void PhysicsWorld::report_triggers() {
    find_overlaps(scratch_pairs_);
    auto before = [](const Pair& x, const Pair& y) {
        return x.a->order != y.a->order ? x.a->order < y.a->order : x.b->order < y.b->order;
    };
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
    static constexpr Callback kCallbacks[] = {{&Component::on_trigger_enter, "on_trigger_enter"},
                                              {&Component::on_trigger_stay, "on_trigger_stay"},
                                              {&Component::on_trigger_exit, "on_trigger_exit"}};
    const Callback& cb = kCallbacks[static_cast<int>(e.report)];
    ColliderEntry* self = first_side ? e.a : e.b;
    ColliderEntry* other = first_side ? e.b : e.a;
    auto still_on = [&] {
        return e.a->generation == e.generation_a && e.b->generation == e.generation_b && !e.a->removed &&
               !e.b->removed && self->collider->is_active_and_enabled() &&
               other->collider->is_active_and_enabled();
    };
    if (!still_on()) return;
    // Components added by a callback hear from the next step on.
    std::vector<Component*> listeners;
    for (auto& c : self->collider->object().components()) listeners.push_back(c.get());
    for (Component* c : listeners) {
        if (!still_on()) return;
        if (!c->is_active_and_enabled()) continue;
        world_.guarded(*c, cb.name, [&] { (c->*cb.member)(*other->collider); });
    }
}

}  // namespace rt
