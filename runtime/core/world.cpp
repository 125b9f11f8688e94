/*
 * Owns the object tree and drives it through frames, where callbacks and systems run in a fixed
 * order while deletion and scene changes wait for the end. attach() links a built tree and wakes
 * it, run_start_point() starts what became ready, and dispatch() calls the components whose
 * runnable byte is set. destroy() marks its target dead at once and queues it;
 * run_deferred_destruction() later sends the closing callbacks and frees it. in_frame_,
 * attach_depth_ and destroying_ together decide when that may happen, because the running loops
 * hold indices and raw pointers.
 */
#include "runtime/core/world.hpp"

#include <algorithm>
#include <fstream>

#include "runtime/content/loader.hpp"
#include "runtime/content/resources.hpp"
#include "runtime/reflect/values.hpp"
#include "runtime/routines/scheduler.hpp"

namespace rt {

World::World()
    : resources_(std::make_unique<Resources>(*this)), scheduler_(std::make_unique<Scheduler>(*this)) {}

World::~World() {
    // Objects go first (their on_destroy may still talk to services), then routines, then services in the
    // reverse order of their creation. Everything goes here, so what on_destroy destroys is not deleted apart.
    destroying_ = true;
    while (!roots_.empty()) {
        std::vector<Object*> all;
        for (auto& r : roots_) collect_destroyed(*r, all);
        for (Object* o : all)
            for (auto& c : o->components_) set_runnable(*c, false);
        // Callbacks run for the whole collected set before roots_.clear() frees it, so an
        // on_destroy can still reach other objects.
        for (Object* o : all) delete_object(*o);
        roots_.clear();
    }
    for (auto& list : dispatch_) list.clear();
    scheduler_->clear();
    // The map is ordered by type, so creation order is kept apart. A service that fetched another
    // one in its constructor was listed after it and therefore goes first.
    for (auto it = service_order_.rbegin(); it != service_order_.rend(); ++it) services_.erase(*it);
}

// ---------------------------------------------------------------- frame loop

void World::step_frame(double dt) {
    in_frame_ = true;
    // A negative dt counts as zero. With time_scale 0 the frame still runs update() and the
    // systems, but with length 0, so no new physics time builds up.
    const double scaled = std::max(0.0, dt) * time_.time_scale;
    time_.frame += 1;
    time_.frame_dt = scaled;
    time_.dt = scaled;
    time_.time += scaled;
    input_.begin_frame();

    run_start_point();
    run_systems(Phase::Input, scaled);

    accumulator_ += scaled;
    int steps = 0;
    // The small tolerance lets a step run when rounding leaves the sum just under 0.02. A frame of
    // 0.05 s from an empty accumulator runs two steps and carries about 0.01 over.
    while (accumulator_ + 1e-9 >= Time::fixed_step && steps < Time::max_steps_per_frame) {
        accumulator_ -= Time::fixed_step;
        ++steps;
        time_.dt = Time::fixed_step;
        time_.in_fixed_step = true;
        run_start_point();
        dispatch(2, "fixed_update", [](Component& c) { c.fixed_update(); });
        run_systems(Phase::FixedStep, Time::fixed_step);
        time_.in_fixed_step = false;
    }
    // At the step limit the backlog is cut to one step at most. A 1 s frame runs 8 steps (0.16 s),
    // and the remaining 0.84 s shrinks to 0.02 instead of burdening later frames.
    if (steps == Time::max_steps_per_frame) accumulator_ = std::min(accumulator_, Time::fixed_step);
    time_.dt = scaled;

    run_start_point();
    dispatch(0, "update", [](Component& c) { c.update(); });
    scheduler_->run_due();
    run_systems(Phase::PostUpdate, scaled);
    run_systems(Phase::Tween, scaled);
    dispatch(1, "late_update", [](Component& c) { c.late_update(); });
    run_systems(Phase::LateUpdate, scaled);
    run_systems(Phase::Render, scaled);
    scheduler_->run_end_of_frame();
    run_systems(Phase::EndOfFrame, scaled);
    // Runs while in_frame_ is still set, after the last loop over the dispatch lists, so
    // compacting them here cannot shift an index in use.
    run_deferred_destruction();
    input_.end_frame();
    in_frame_ = false;

    if (pending_scene_ >= 0) {
        // The request is cleared before loading, so a load that throws is logged once and not
        // tried again next frame.
        const int index = std::exchange(pending_scene_, -1);
        try {
            do_load_scene(index);
        } catch (const std::exception& e) {
            log_.error(std::string("scene load failed: ") + e.what());
        }
    }
}

// Rounds to the nearest whole number of frames. 0.3 / 0.1 comes out just below 3 in doubles and
// would truncate to 2 without the added half. frame_dt must not be zero.
void World::run_for(double seconds, double frame_dt) {
    const auto frames = static_cast<long long>(seconds / frame_dt + 0.5);
    for (long long i = 0; i < frames; ++i) step_frame(frame_dt);
}

template <class Step>
void World::dispatch(int list, const char* step_name, Step step) {
    // Components added during the loop are appended and wait for their start; only those present now run.
    auto& components = dispatch_[list];
    // Read afresh for each entry, so a component disabled or destroyed by an earlier callback in
    // this pass is skipped. Holes have a false byte too, which keeps the null pointer from being
    // used.
    auto& runnable = runnable_[list];
    const std::size_t n = components.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (!runnable[i]) continue;
        Component* c = components[i];
        {
            RunningAs running(*this, c);
            try {
                step(*c);
            } catch (const std::exception& e) {
                report_error(*c, step_name, e.what());
            }
        }
    }
}

void World::report_error(Component& c, const char* step, const std::string& what) {
    // One flag covers all steps: once an error in update() has set it, a later error in
    // on_destroy() of the same component is not logged.
    if (c.error_logged_) return;
    c.error_logged_ = true;
    log_.error(c.type_name() + " on '" + (c.object_ ? c.object_->name : std::string("?")) + "', " + step + ": " +
               what);
}

// The sequence number is taken at the call, even for a queued system, so ties in phase and order
// still resolve by registration after the merge.
void World::add_system(Phase phase, int order, SystemFn fn) {
    // A service created by a running system joins after the loop, so the running one is never moved.
    if (systems_running_ > 0) {
        pending_systems_.push_back({phase, order, system_seq_++, std::move(fn)});
        return;
    }
    systems_.push_back({phase, order, system_seq_++, std::move(fn)});
    sort_systems();
}

void World::sort_systems() {
    std::stable_sort(systems_.begin(), systems_.end(), [](const System& a, const System& b) {
        if (a.phase != b.phase) return a.phase < b.phase;
        return a.order != b.order ? a.order < b.order : a.seq < b.seq;
    });
}

void World::run_systems(Phase phase, double dt) {
    ++systems_running_;
    for (std::size_t i = 0; i < systems_.size(); ++i)
        if (systems_[i].phase == phase) {
            try {
                systems_[i].fn(dt);
            } catch (const std::exception& e) {
                log_.error(std::string("system error: ") + e.what());
            }
        }
    // Runs can nest, for example when a SceneLoaded system loads another scene outside a frame.
    // Merging waits for the outermost run, since growing or sorting systems_ would move the
    // function being executed. A system added during Input can still run in a later phase of the
    // same frame.
    if (--systems_running_ == 0 && !pending_systems_.empty()) {
        auto pending = std::move(pending_systems_);
        pending_systems_.clear();
        for (auto& s : pending) systems_.push_back(std::move(s));
        sort_systems();
    }
}

// ---------------------------------------------------------------- lifecycle

void World::run_start_point() {
    if (start_queue_.empty()) return;
    // Components queued while these start wait for the next start point.
    auto batch = std::move(start_queue_);
    start_queue_.clear();
    for (auto& ref : batch) {
        Component* c = ref.get();
        if (!c) continue;
        // Cleared before the checks below, so a component that is disabled or inactive now can be
        // queued again when it is next enabled.
        c->start_queued_ = false;
        if (c->started_ || !c->enabled_ || !c->object_->active_in_hierarchy_) continue;
        // Set before the call, so a start() that throws is not repeated. The component is runnable
        // from here on and receives update() even after such an error.
        c->started_ = true;
        refresh_runnable(*c);
        guarded(*c, "start", [&] { c->start(); });
    }
}

void World::queue_start(Component& c) {
    if (c.started_ || c.start_queued_) return;
    c.start_queued_ = true;
    start_queue_.emplace_back(&c);
}

// Bit n of steps_ selects list n: 0 is update, 1 late_update, 2 fixed_update. A value of 5 enters
// lists 0 and 2. SIZE_MAX means not listed, which also prevents a second entry.
void World::register_dispatch(Component& c) {
    for (int list = 0; list < 3; ++list) {
        if (!(c.steps_ & (1 << list)) || c.dispatch_index_[list] != SIZE_MAX) continue;
        c.dispatch_index_[list] = dispatch_[list].size();
        dispatch_[list].push_back(&c);
        runnable_[list].push_back(c.runnable_);
    }
}

void World::unregister_dispatch(Component& c) {
    for (int list = 0; list < 3; ++list) {
        if (c.dispatch_index_[list] == SIZE_MAX) continue;
        // Leaves a hole instead of erasing, because erasing would shift the stored dispatch_index_
        // of every later component and disturb a loop in progress. run_deferred_destruction()
        // closes the holes.
        dispatch_[list][c.dispatch_index_[list]] = nullptr;
        runnable_[list][c.dispatch_index_[list]] = false;
        c.dispatch_index_[list] = SIZE_MAX;
        dispatch_has_holes_ = true;
    }
}

void World::refresh_runnable(Component& c) {
    set_runnable(c, c.alive() && c.started_ && c.enabled_ && c.enable_sent_ && c.object_->active_in_hierarchy_);
}

void World::set_runnable(Component& c, bool runnable) {
    // The flag is kept on the component as well as in the lists, because registration and
    // compaction fill the runnable bytes from it.
    c.runnable_ = runnable;
    for (int list = 0; list < 3; ++list)
        if (c.dispatch_index_[list] != SIZE_MAX) runnable_[list][c.dispatch_index_[list]] = runnable;
}

void World::awaken(Object& o) {
    // Indexed with the size read each time, since awake() may add components to this object and
    // reallocate the vector. Setting awoken_ before the call keeps a nested pass from waking the
    // same component twice.
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (c.awoken_ || !c.alive()) continue;
        c.awoken_ = true;
        register_dispatch(c);
        guarded(c, "awake", [&] { c.awake(); });
    }
}

// The component is listed before on_enable(), so the callback already finds it among the enabled
// ones. Runnable is worked out last, because the callback may have changed the state. A component
// that has started before resumes here; a new one waits for the next start point.
void World::enable_component(Component& c) {
    if (!c.alive()) return;
    c.enable_sent_ = true;
    list_enabled(c);
    guarded(c, "on_enable", [&] { c.on_enable(); });
    if (!c.started_) queue_start(c);
    refresh_runnable(c);
}

// All bookkeeping is undone before the callback, so on_disable() already sees the component as not
// enabled.
void World::disable_component(Component& c) {
    c.enable_sent_ = false;
    unlist_enabled(c);
    set_runnable(c, false);
    guarded(c, "on_disable", [&] { c.on_disable(); });
}

const EnabledList* World::enabled_list(std::type_index type) const {
    auto it = enabled_by_type_.find(type);
    return it == enabled_by_type_.end() ? nullptr : &it->second;
}

void World::list_enabled(Component& c) {
    if (c.enabled_slot_ != SIZE_MAX) return;
    // typeid gives the dynamic type, so a derived component gets its own list. The pointer can be
    // cached because unordered_map keeps elements in place when it rehashes.
    if (!c.enabled_list_) c.enabled_list_ = &enabled_by_type_[typeid(c)];
    EnabledList& list = *c.enabled_list_;
    c.enabled_slot_ = list.items.size();
    list.items.push_back(&c);
    ++list.enables;
}

// Disabling leaves a null so other slots stay valid. With 5 items the first two disables only
// leave holes (2 and 4 are not above 5); the third gives 6 and compacts to the two left, keeping
// their order and rewriting their slots.
void World::unlist_enabled(Component& c) {
    if (c.enabled_slot_ == SIZE_MAX) return;
    EnabledList& list = *c.enabled_list_;
    list.items[c.enabled_slot_] = nullptr;
    c.enabled_slot_ = SIZE_MAX;
    // Compact once holes are the larger part, so unloading a scene stays linear.
    if (++list.holes * 2 <= list.items.size()) return;
    std::size_t kept = 0;
    for (Component* item : list.items)
        if (item) {
            item->enabled_slot_ = kept;
            list.items[kept++] = item;
        }
    list.items.resize(kept);
    list.holes = 0;
}

void World::scheduler_stop_for(Object& object) { scheduler_->stop_for_object(object); }

// ---------------------------------------------------------------- objects

Object& World::create_object(std::string name, Object* parent) {
    return attach(std::make_unique<Object>(*this, std::move(name)), parent);
}

Object& World::attach(std::unique_ptr<Object> root, Object* parent) {
    Object& ref = *root;
    // The whole tree is marked as attached to this world before anything in it wakes, so a
    // callback on one object finds its relatives already set up.
    std::vector<Object*> stack{&ref};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        o->attached_ = true;
        o->world_ = this;
        for (auto& ch : o->children_) stack.push_back(ch.get());
    }
    ref.parent_ = parent;
    ref.forget_world_matrices();
    (parent ? parent->children_ : roots_).push_back(std::move(root));
    // Outside a frame, a component that destroys itself in awake() (a persistent singleton's duplicate)
    // goes when the whole tree has been woken, not while its siblings are still being visited.
    {
        DeferDestruction hold(*this);
        ref.refresh_activity();
    }
    return ref;
}

void World::collect_destroyed(Object& o, std::vector<Object*>& out) {
    out.push_back(&o);
    for (auto& ch : o.children_) collect_destroyed(*ch, out);
}

void World::destroy(Object& object) {
    // The flag is set on the whole subtree, so destroying a child after its parent does nothing. A
    // child destroyed first stays queued beside its parent and is sorted out at deletion.
    if (object.destroy_queued_) return;
    std::vector<Object*> subtree;
    collect_destroyed(object, subtree);
    for (Object* o : subtree) {
        o->destroy_queued_ = true;
        for (auto& c : o->components_) {
            set_runnable(*c, false);
            c->mark_dead();
        }
        o->mark_dead();
        o->tell_watcher();
    }
    pending_destroy_.push_back(&object);
    if (!in_frame_ && attach_depth_ == 0) run_deferred_destruction();
}

void World::destroy(Component& component) {
    if (!component.alive()) return;
    set_runnable(component, false);
    component.mark_dead();
    if (component.object_) component.object_->tell_watcher();
    destroyed_components_.push_back(&component);
    if (!in_frame_ && attach_depth_ == 0) run_deferred_destruction();
}

// on_disable() goes out only if on_enable() was sent, and on_destroy() only after awake(), so the
// callbacks stay paired. The component itself is still intact during both; its owner frees it
// afterwards.
void World::end_lifecycle(Component& c) {
    scheduler_->stop_all(c);
    if (c.enable_sent_) {
        c.enable_sent_ = false;
        unlist_enabled(c);
        guarded(c, "on_disable", [&] { c.on_disable(); });
    }
    if (c.awoken_) guarded(c, "on_destroy", [&] { c.on_destroy(); });
    unregister_dispatch(c);
}

void World::delete_object(Object& o) {
    // Called for every object of a subtree, parents before children; lifecycle ends here.
    for (auto& c : o.components_) end_lifecycle(*c);
}

void World::run_deferred_destruction() {
    // Loop: on_destroy callbacks may destroy more. What they destroy is queued for this loop, never deleted
    // by a nested call while the callback's own object is still being taken apart.
    if (destroying_) return;
    destroying_ = true;
    while (!pending_destroy_.empty() || !destroyed_components_.empty()) {
        // Single components go before objects. Once removed from their owner, they are not met
        // again if that owner is deleted below, so on_destroy() is not sent twice.
        auto components = std::move(destroyed_components_);
        destroyed_components_.clear();
        for (Component* c : components) {
            Object* owner = c->object_;
            if (!owner) continue;
            end_lifecycle(*c);
            auto& list = owner->components_;
            list.erase(std::remove_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; }), list.end());
        }

        auto queued = std::move(pending_destroy_);
        pending_destroy_.clear();
        // An object whose ancestor is also queued goes with that ancestor.
        std::vector<Object*> objects;
        for (Object* o : queued) {
            bool covered = false;
            // Walks the full parent chain. If B and then its grandparent A were destroyed, B is
            // dropped from the list here, because erasing A frees B and a separate entry would
            // point at freed memory.
            for (Object* p = o->parent_; p && !covered; p = p->parent_) covered = p->destroy_queued_;
            if (!covered) objects.push_back(o);
        }
        for (Object* root : objects) {
            std::vector<Object*> subtree;
            collect_destroyed(*root, subtree);
            // The whole subtree gets its closing callbacks before the root is erased, so children
            // and parents can still reach each other in on_destroy(). Erasing the owning pointer
            // then frees them all.
            for (Object* o : subtree) delete_object(*o);
            auto& from = root->parent_ ? root->parent_->children_ : roots_;
            from.erase(std::remove_if(from.begin(), from.end(), [root](auto& p) { return p.get() == root; }),
                       from.end());
        }
    }
    if (dispatch_has_holes_) {
        for (int list = 0; list < 3; ++list) {
            std::erase(dispatch_[list], nullptr);
            runnable_[list].resize(dispatch_[list].size());
            for (std::size_t i = 0; i < dispatch_[list].size(); ++i) {
                // Closing holes moves entries, so each stored index must be rewritten, and the
                // runnable bytes are rebuilt to stay aligned with the pointers.
                dispatch_[list][i]->dispatch_index_[list] = i;
                runnable_[list][i] = dispatch_[list][i]->runnable_;
            }
        }
        dispatch_has_holes_ = false;
    }
    destroying_ = false;
}

void World::dont_destroy_on_load(Object& object) {
    // Scene loading checks the persistent flag on roots only, so a child must leave its parent or
    // it would be destroyed with it.
    if (object.parent_) object.set_parent(nullptr, true);
    object.persistent_ = true;
}

Object* World::find(std::string_view name) const {
    Object* found = nullptr;
    for_each_object(
        [&](Object& o) {
            if (!found && o.active_in_hierarchy() && o.name == name) found = &o;
        },
        false);
    return found;
}

std::vector<Object*> World::find_all(std::string_view name, bool include_inactive) const {
    std::vector<Object*> out;
    for_each_object(
        [&](Object& o) {
            if (o.name == name) out.push_back(&o);
        },
        include_inactive);
    return out;
}

Object* World::find_with_tag(std::string_view tag) const {
    Object* found = nullptr;
    for_each_object(
        [&](Object& o) {
            if (!found && o.tag == tag) found = &o;
        },
        false);
    return found;
}

// Children are pushed in reverse so the first one is popped first. A dead object, or an inactive
// one when those are left out, hides its whole subtree. The stack holds raw pointers, so a
// callback that destroys objects outside a frame needs a DeferDestruction scope around the walk.
void World::for_each_object(const std::function<void(Object&)>& fn, bool include_inactive) const {
    std::vector<Object*> stack;
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        if (!o->alive() || (!include_inactive && !o->active_in_hierarchy())) continue;
        fn(*o);
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
    }
}

// ---------------------------------------------------------------- content and scenes

Object& World::instantiate(std::string_view path, glm::vec3 position, glm::quat rotation, Object* parent) {
    // Placement is set before attach(), so awake() already sees the final position. The parent
    // link is borrowed for the computation and cleared again; attach() makes the real one and adds
    // the object to the parent's children.
    auto obj = build_prefab(*this, path);
    if (parent) {
        obj->parent_ = parent;  // so that the world placement below is computed under the parent
        obj->set_position(position);
        obj->set_rotation(rotation);
        obj->parent_ = nullptr;
    } else {
        obj->set_local_position(position);
        obj->set_local_rotation(rotation);
    }
    return attach(std::move(obj), parent);
}

const std::vector<std::string>& World::build_scenes() {
    // A non-empty list from set_build_scenes() wins over the file. The flag is set before reading,
    // so the file is tried once, and a missing one leaves the list empty.
    if (!build_scenes_loaded_ && build_scenes_.empty()) {
        build_scenes_loaded_ = true;
        if (resources_->exists("scenes/build")) {
            const auto& j = resources_->json("scenes/build");
            LoadContext ctx(this, std::make_shared<IdScope>(IdScope{"scenes/build.json", {}}), "");
            if (!j.is_object() || !j.contains("scenes")) ctx.fail("{\"scenes\": [names]}", j);
            LoadContext at = ctx.at("scenes");
            load_value(build_scenes_, j["scenes"], at);
        }
    }
    return build_scenes_;
}

int World::scene_index_of(const std::string& name) {
    const auto& scenes = build_scenes();
    for (std::size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i] == name) return static_cast<int>(i);
    return -1;
}

// The index is checked at the call, so a bad one throws to the caller even inside a frame. Of
// several requests in one frame, the last one wins.
void World::load_scene(int build_index) {
    if (build_index < 0 || build_index >= static_cast<int>(build_scenes().size()))
        throw std::runtime_error("no scene with build index " + std::to_string(build_index));
    if (in_frame_)
        pending_scene_ = build_index;
    else
        do_load_scene(build_index);
}

void World::load_scene(const std::string& name) {
    const int index = scene_index_of(name);
    if (index < 0) throw std::runtime_error("no scene named '" + name + "' in the build list");
    load_scene(index);
}

void World::do_load_scene(int index) {
    const std::string name = build_scenes().at(static_cast<std::size_t>(index));
    // Build first: a broken file leaves the running scene as it was.
    auto roots = build_scene(*this, "scenes/" + name);

    // Unloading systems run while the old scene's objects still exist.
    run_systems(Phase::SceneUnloading, 0);
    std::vector<Object*> leaving;
    for (auto& r : roots_)
        if (!r->persistent_) leaving.push_back(r.get());
    const bool was_in_frame = std::exchange(in_frame_, true);  // defer, so roots_ holds still while we queue
    for (Object* r : leaving) destroy(*r);
    in_frame_ = was_in_frame;
    run_deferred_destruction();

    // Scene details are updated before attaching, so awake() in the new scene reads the new index,
    // name and start time. Roots are attached one by one: an awake() in an earlier root cannot
    // find objects of a later one, but start() runs after all are in.
    active_scene_index_ = index;
    active_scene_name_ = name;
    ++scene_load_count_;
    time_.scene_start = time_.time;
    for (auto& r : roots) attach(std::move(r));
    run_systems(Phase::SceneLoaded, 0);
}

}  // namespace rt
