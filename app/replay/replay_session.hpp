// Recording a session as it is played (window, headless autoplay) and playing a replay back, headless or
// in the window, checking the game state against the recording as it goes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "app/replay/replay_file.hpp"
#include "app/setup/options.hpp"
#include "runtime/core/world.hpp"

namespace gymfloor {
class PlayRecord;
class PlacesView;
}  // namespace gymfloor

namespace gymfloor::replay {

using StoreKeys = std::vector<std::pair<std::string, int>>;

// The hashes a checkpoint holds: of the whole state line and of each of its fields (the lists of what
// fired, sounded and vibrated since the previous line left out: they follow who asked, not the game).
Checkpoint checkpoint_of(rt::World& world, std::int64_t frame, std::vector<std::string>* fields = nullptr);

class Recorder {
  public:
    // Records `world` from its next frame on; `store` is what the store held before the first scene loaded.
    bool begin(rt::World& world, const std::string& path, unsigned long long seed, const StoreKeys& store,
               std::string& error);
    // Records to options.record when it names a file (a played session asked for --record); true when
    // there is nothing to record or the file is open, false (said on standard error) when it cannot be.
    bool begin_if_asked(rt::World& world, const Options& options, const StoreKeys& store);
    // Sets the object named `name` inactive before the first frame, as a setup does (the soak's gym
    // without the bartender's zone), and writes it down when recording so that the playback hides it too.
    void hide(rt::World& world, const std::string& name);
    // After every frame the game stepped, with its frame time.
    void after_frame(double dt);
    // Checks the state at the frame reached and writes everything out, so that a copy of the file taken
    // now (the browser's download) plays to this very frame and compares its end.
    void sync();
    // Ends the replay after the last frame stepped, with a checkpoint of that frame.
    void end();
    bool recording() const { return writer_.is_open(); }
    std::int64_t frames() const { return frames_; }
    ~Recorder();

  private:
    void check_state();  // a checkpoint at the frame reached, unless one is written there already

    rt::World* world_ = nullptr;
    Writer writer_;
    rt::InputJournal journal_;
    std::int64_t frames_ = 0;
    std::int64_t checked_ = 0;  // the frame of the last checkpoint written
};

// A replay taken of every session of a checked run (the soak, the autoplayer) and kept only when the
// run's checker fails: it ends at the frame that failed, so the failure plays back frame by frame.
class FailureReplay {
  public:
    // Starts recording to `path` (replacing a file of that name).
    bool begin(rt::World& world, const std::string& path, unsigned long long seed, const StoreKeys& store,
               std::string& error);
    Recorder& recorder() { return recorder_; }
    // After each frame: `failed` ends the replay at this frame and keeps it.
    void after_frame(double dt, bool failed);
    // The kept replay's path, or "" while the run has not failed.
    const std::string& kept() const { return kept_; }
    // Without a failure the replay is removed.
    ~FailureReplay();

  private:
    Recorder recorder_;
    std::string path_, kept_;
};

// Plays a replay frame by frame on a world of its own: the recording's seed and store (in memory, so
// that a replay never touches a saved game), its frame times and inputs, checking the game state
// against the recording at each checkpoint.
class Playback {
  public:
    // Reads options.replay and starts its game; null with `status` 2 for a file that is not a replay, 1
    // when the game cannot start (both said on standard error).
    static std::unique_ptr<Playback> start(const Options& options, int& status);
    rt::World& world() { return *world_; }
    // The screen the session was played on (window pixels), as its first frame had it.
    glm::vec2 screen_size() const;
    bool done() const { return frame_ >= last_ || stopped_; }
    // The frame time of the next frame.
    double next_frame_time() const;
    // Applies the next frame's inputs, steps it and checks its checkpoint.
    void step();
    // Says how the playback went and writes the report when asked; the exit status: 0 when every
    // checkpoint played matched, 1 when one did not.
    int finish();
    ~Playback();

  private:
    Playback() = default;

    Options options_;
    Replay replay_;
    std::unique_ptr<rt::World> world_;
    std::unique_ptr<PlayRecord> record_;  // the report of a human game, when asked for
    std::unique_ptr<PlacesView> places_;
    double next_look_ = 0;
    std::int64_t frame_ = 0, last_ = 0;
    std::size_t next_check_ = 0;
    std::int64_t first_difference_ = 0;
    std::vector<std::string> fields_;  // the fields this build's checkpoints hash, by name
    bool same_build_ = true;
    bool stopped_ = false;
};

// Plays `options.replay` headless; the exit status: 0 when every checkpoint matched, 1 at the first that
// did not (the frame and the fields that differ on standard error), 2 for a file that is not a replay.
int run_replay(const Options& options);

}  // namespace gymfloor::replay
