// The autoplayer: plays the real game through a player's inputs only (the joystick, steered along the
// navigation surface, and taps on the screen through hit testing), deciding from the state line and what
// the screen shows. Headless it plays at a fixed frame time and writes the balancing report; in the window
// it is a demo to watch.
#pragma once

#include <functional>
#include <vector>

#include <glm/glm.hpp>
#include "app/automation/state_snapshot.hpp"
#include "app/autoplay/autoplay_policy.hpp"
#include "app/autoplay/autoplay_record.hpp"
#include "app/autoplay/play_places.hpp"
#include "app/setup/options.hpp"
#include "runtime/core/world.hpp"

namespace gymfloor {

class AutoplaySession {
  public:
    // How often the player looks at the game and decides: about a person's reaction time.
    static constexpr double look_interval = 0.2;

    explicit AutoplaySession(rt::World& world);
    ~AutoplaySession();

    // Looks (when due), decides, taps and sets the joystick for the next frame.
    void before_frame();

    PlayRecord& record() { return record_; }
    const PlayGoal& goal() const { return goal_; }
    int taps() const { return taps_; }
    int missed_taps() const { return missed_taps_; }
    // Runs after every look with the snapshot it read (the conservation rules, for one).
    std::function<void(const StateSnapshot& state)> on_look;

  private:
    void look();
    glm::vec2 stick();

    rt::World& world_;
    PlacesView places_;
    AutoPolicy policy_;
    PlayRecord record_;
    PlayGoal goal_;
    std::vector<glm::vec3> path_;
    std::size_t next_corner_ = 0;
    rt::Ref<rt::Object> avatar_;
    int avatar_loads_ = -1;
    double next_look_ = 0;
    int taps_ = 0, missed_taps_ = 0;
};

// Plays `seconds` at a fixed frame rate, calling `after_frame` (when set) after every frame, then looks a
// last time and closes the record.
// Where the wall time went, when asked: the game's frames, and the player's looks and steering.
struct WallSplit {
    double game = 0, player = 0;
};
void autoplay_for(rt::World& world, AutoplaySession& session, double seconds, double fps,
                  const std::function<void()>& after_frame = {}, WallSplit* split = nullptr);

// Makes the report folder of the options (when one is asked for) before the game starts, so that a bad
// folder is said at once rather than after the whole game; false after saying why on standard error.
bool report_folder_ready(const Options& options);

}  // namespace gymfloor
