// Recording a session as it is played (window, headless autoplay) and playing a replay back, headless or
// in the window, checking the game state against the recording as it goes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/setup/options.hpp"
#include "app/replay/replay_file.hpp"
#include "runtime/core/world.hpp"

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
    // After every frame the game stepped, with its frame time.
    void after_frame(double dt);
    // Checks the state at the frame reached and writes everything out, so that a copy of the file taken
    // now (the browser's download) plays to this very frame and compares its end.
    void sync();
    void end();
    bool recording() const { return writer_.is_open(); }
    ~Recorder();

  private:
    void check_state();  // a checkpoint at the frame reached, unless one is written there already

    rt::World* world_ = nullptr;
    Writer writer_;
    rt::InputJournal journal_;
    std::int64_t frames_ = 0;
    std::int64_t checked_ = 0;  // the frame of the last checkpoint written
};

// Plays `options.replay` (headless unless a window is asked for and a display is there); the exit status:
// 0 when every checkpoint matched, 1 at the first that did not (the frame and the fields that differ on
// standard error), 2 for a file that is not a replay.
int run_replay(const Options& options);

}  // namespace gymfloor::replay
