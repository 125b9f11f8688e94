// The world: every live object, the active scene, the services, and the frame loop.
//
// Frame order (each numbered phase runs for every runnable component in creation order):
//   1 start point (start() of every component that became ready), then Input systems (UI pointer dispatch,
//     so that presses are seen by every update() of the same frame)
//   2 zero or more physics steps, each: start point, fixed_update(), FixedStep systems (physics + triggers)
//   3 start point, update()
//   4 routines and delayed calls that are due, then PostUpdate systems (navigation)
//   5 Tween systems, late_update(), LateUpdate systems (camera-independent followers)
//   6 Render systems
//   7 end-of-frame routines and EndOfFrame callbacks (frame-count delays), deferred destruction,
//     then a requested scene load.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "runtime/core/component.hpp"
#include "runtime/core/input.hpp"
#include "runtime/core/log.hpp"
#include "runtime/core/object.hpp"
#include "runtime/core/random.hpp"
#include "runtime/core/time.hpp"
#include "runtime/core/wall_clock.hpp"

namespace rt {

class Scheduler;
class Resources;

// The enabled components of one exact type, in the order they were enabled; null where one was disabled
// until the list is compacted.
struct EnabledList {
    std::vector<Component*> items;
    std::size_t holes = 0;
    std::uint64_t enables = 0;  // every enable ever: a watcher can tell that nothing new came
};

// A runtime service (physics, navigation, tweens, ...): one per world, created on first use, kept across
// scene loads, destroyed after every object.
class Service {
public:
    virtual ~Service() = default;
};

enum class Phase {
    FixedStep,
    PostUpdate,
    Tween,
    LateUpdate,
    Render,
    EndOfFrame,
    SceneLoaded,
    SceneUnloading,
    Input
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- time, random, log, input
    const Time& time() const { return time_; }
    Time& mutable_time() { return time_; }
    // Real time for waits that run through pauses; tests hold it and advance it by hand.
    WallClock& wall_clock() { return wall_clock_; }
    const WallClock& wall_clock() const { return wall_clock_; }
    Random& random() { return random_; }
    Log& log() { return log_; }
    Input& input() { return input_; }

    // --- the frame loop
    // Runs one frame of `dt` seconds (scaled by time_scale for the game clock).
    void step_frame(double dt);
    void run_for(double seconds, double frame_dt);
    bool in_frame() const { return in_frame_; }

    // --- services
    template <class S>
    S& service() {
        auto it = services_.find(typeid(S));
        if (it != services_.end()) return static_cast<S&>(*it->second);
        auto owned = std::make_unique<S>(*this);
        S& ref = *owned;
        services_[typeid(S)] = std::move(owned);
        service_order_.push_back(typeid(S));
        return ref;
    }
    template <class S>
    S* find_service() const {
        auto it = services_.find(typeid(S));
        return it == services_.end() ? nullptr : static_cast<S*>(it->second.get());
    }
    // Systems run in phase order; within a phase by `order`, then by registration.
    using SystemFn = std::function<void(double dt)>;
    void add_system(Phase phase, int order, SystemFn fn);

    // --- objects
    Object& create_object(std::string name, Object* parent = nullptr);
    // Attaches a tree built off-world (by the content loader) and runs creation steps for it.
    Object& attach(std::unique_ptr<Object> root, Object* parent = nullptr);
    // Deferred: the object (and its subtree) reads as null at once and is deleted at the end of the frame.
    void destroy(Object& object);
    void destroy(Component& component);
    // Outside a frame destruction happens at once; within this scope it waits for the scope's end, so a
    // callback driven from outside the frame loop (an automation press) finishes before its object goes.
    class DeferDestruction {
    public:
        explicit DeferDestruction(World& world) : world_(world) { ++world_.attach_depth_; }
        ~DeferDestruction() {
            if (--world_.attach_depth_ == 0 && !world_.in_frame_) world_.run_deferred_destruction();
        }
        DeferDestruction(const DeferDestruction&) = delete;
        DeferDestruction& operator=(const DeferDestruction&) = delete;

    private:
        World& world_;
    };
    // Marks a root object to survive scene loads (re-parents it to the root if needed).
    void dont_destroy_on_load(Object& object);
    const std::vector<std::unique_ptr<Object>>& roots() const { return roots_; }
    // First active object with this name, in hierarchy order.
    Object* find(std::string_view name) const;
    std::vector<Object*> find_all(std::string_view name, bool include_inactive = false) const;
    Object* find_with_tag(std::string_view tag) const;
    template <class T>
    T* find_component(bool include_inactive = false) const {
        for (auto& r : roots_)
            if (r->alive())
                if (auto* c = r->get_component_in_children<T>(include_inactive)) return c;
        return nullptr;
    }
    template <class T>
    std::vector<T*> find_components(bool include_inactive = false) const {
        std::vector<T*> out;
        for (auto& r : roots_)
            if (r->alive())
                for (auto* c : r->get_components_in_children<T>(include_inactive)) out.push_back(c);
        return out;
    }
    // Enabled components of exactly type T (on_enable sent and no on_disable since), in the order they were
    // enabled. The world keeps these lists as components are enabled and disabled, so a frame finds its
    // components without searching the tree (find_components walks it and also matches derived types).
    template <class T>
    std::vector<T*> enabled_components() const {
        std::vector<T*> out;
        if (const EnabledList* list = enabled_list(typeid(T))) {
            out.reserve(list->items.size() - list->holes);
            for (Component* c : list->items)
                if (c && c->alive()) out.push_back(static_cast<T*>(c));
        }
        return out;
    }
    template <class T>
    T* first_enabled() const {
        if (const EnabledList* list = enabled_list(typeid(T)))
            for (Component* c : list->items)
                if (c && c->alive()) return static_cast<T*>(c);
        return nullptr;
    }
    // How many times a component of exactly type T was enabled in this world's life.
    template <class T>
    std::uint64_t enable_count() const {
        const EnabledList* list = enabled_list(typeid(T));
        return list ? list->enables : 0;
    }
    // Every alive object in hierarchy order (roots, then depth first).
    void for_each_object(const std::function<void(Object&)>& fn, bool include_inactive = true) const;

    // --- content, resources, scenes
    Resources& resources() { return *resources_; }
    // Instances a prefab by resource path ("prefabs/Money") at a position and rotation.
    Object& instantiate(std::string_view path, glm::vec3 position, glm::quat rotation = glm::quat(1, 0, 0, 0),
                        Object* parent = nullptr);
    // The build list: scene names by build index (content/scenes/build.json by default).
    void set_build_scenes(std::vector<std::string> names) { build_scenes_ = std::move(names); }
    const std::vector<std::string>& build_scenes();
    // Loads at once outside a frame; inside a frame the load happens at the end of it.
    void load_scene(int build_index);
    void load_scene(const std::string& name);
    void reload_scene() { load_scene(active_scene_index_); }
    int active_scene_index() const { return active_scene_index_; }
    const std::string& active_scene_name() const { return active_scene_name_; }
    int scene_load_count() const { return scene_load_count_; }

    Scheduler& scheduler() { return *scheduler_; }

    // The component whose callback the frame loop runs now, or null between callbacks. What it starts to
    // run later on its own (tweens, end-of-frame callbacks) remembers it, so their errors can name it.
    Component* running_component() const { return running_component_; }
    // Marks `component` as the running one for the scope's length (callbacks nest).
    class RunningAs {
      public:
        RunningAs(World& world, Component* component)
            : world_(world), saved_(std::exchange(world.running_component_, component)) {}
        ~RunningAs() { world_.running_component_ = saved_; }
        RunningAs(const RunningAs&) = delete;
        RunningAs& operator=(const RunningAs&) = delete;

      private:
        World& world_;
        Component* saved_;
    };

    // Runs `fn` for `component`, catching errors the way the frame loop does (logged once per component).
    template <class Fn>
    void guarded(Component& component, const char* step, Fn&& fn) {
        RunningAs running(*this, &component);
        try {
            fn();
        } catch (const std::exception& e) {
            report_error(component, step, e.what());
        }
    }
    void report_error(Component& component, const char* step, const std::string& what);

private:
    friend class Object;
    friend class Component;

    struct System {
        Phase phase;
        int order;
        std::size_t seq;
        SystemFn fn;
    };

    void run_start_point();
    const EnabledList* enabled_list(std::type_index type) const;
    void list_enabled(Component& c);
    void unlist_enabled(Component& c);
    void run_systems(Phase phase, double dt);
    void sort_systems();
    template <class Step>
    void dispatch(int list, const char* step_name, Step step);
    void queue_start(Component& c);
    void register_dispatch(Component& c);
    void unregister_dispatch(Component& c);
    void refresh_runnable(Component& c);
    void set_runnable(Component& c, bool runnable);
    void awaken(Object& object);
    void enable_component(Component& c);
    void disable_component(Component& c);
    void run_deferred_destruction();
    void collect_destroyed(Object& object, std::vector<Object*>& out);
    // Routines stop, then on_disable (if enabled) and on_destroy (if awoken); it leaves the dispatch lists.
    void end_lifecycle(Component& c);
    void delete_object(Object& object);
    void do_load_scene(int index);
    void scheduler_stop_for(Object& object);
    int scene_index_of(const std::string& name);

    Time time_;
    WallClock wall_clock_;
    Random random_;
    Log log_;
    Input input_;
    double accumulator_ = 0;
    bool in_frame_ = false;

    std::vector<std::unique_ptr<Object>> roots_;
    // Per step (update, late update, fixed update): every awoken component that overrides it, in creation
    // order; null where one was destroyed until the end of the frame.
    std::vector<Component*> dispatch_[3];
    // Beside each list, whether its entry runs now: the loops read these bytes, not the components.
    std::vector<std::uint8_t> runnable_[3];
    bool dispatch_has_holes_ = false;
    bool destroying_ = false;  // inside run_deferred_destruction
    std::vector<Ref<Component>> start_queue_;
    std::vector<Object*> pending_destroy_;
    std::vector<Component*> destroyed_components_;

    // Node-based: a component keeps a pointer to its type's list.
    std::unordered_map<std::type_index, EnabledList> enabled_by_type_;

    std::map<std::type_index, std::unique_ptr<Service>> services_;
    std::vector<std::type_index> service_order_;
    std::vector<System> systems_;
    std::vector<System> pending_systems_;  // added while systems run
    int systems_running_ = 0;
    std::size_t system_seq_ = 0;

    std::unique_ptr<Resources> resources_;
    std::unique_ptr<Scheduler> scheduler_;
    std::vector<std::string> build_scenes_;
    bool build_scenes_loaded_ = false;
    int active_scene_index_ = -1;
    std::string active_scene_name_;
    int pending_scene_ = -1;
    int attach_depth_ = 0;  // inside attach() or DeferDestruction: destruction waits for the end
    int scene_load_count_ = 0;
    Component* running_component_ = nullptr;
};

inline World& Component::world() const { return object_->world(); }

}  // namespace rt
