// A replay: everything needed to play a session again exactly. The seed, the store as the session found it,
// and frame by frame the frame time and every input the game took, with a hash of the game state every so
// many frames to tell where a playback parts from the recording.
//
// On disk: gzip-compressed text, one record a line, written as the session goes and flushed every second
// of game, so a crash or a kill leaves a replay that plays up to its last flush.
//   gymfloor-replay 1               format version
//   build <id>                      the build that recorded it
//   seed <n>
//   store <key> <value>             one line a key, as the store held them before the first scene loaded
//   fields <name> ...               the state line's fields, in the order checkpoints hash them
//   dt <seconds>                    frame time from the next frame on
//   e <kind> <x> <y> [name]         an input, taken before the next frame
//   f <count>                       that many frames stepped (inputs belong to the first of them)
//   h <frame> <state> <field>...    after frame <frame>: hashes of the state and of each field
//   end <frames>                    the session ended after that many frames
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/core/input.hpp"

namespace gymfloor::replay {

inline constexpr int kFormatVersion = 1;
inline constexpr std::int64_t kCheckEvery = 120;  // frames between state hashes

// The build's identity: version, and the source revision where the build knew it.
std::string build_id();

struct Checkpoint {
    std::int64_t frame = 0;
    std::uint64_t state = 0;
    std::vector<std::uint32_t> fields;
};

struct Frame {
    double dt = 0;
    std::vector<rt::InputEvent> inputs;
};

struct Replay {
    int version = kFormatVersion;
    std::string build;
    unsigned long long seed = 1;
    std::vector<std::pair<std::string, int>> store;
    std::vector<std::string> fields;
    std::vector<Frame> frames;
    std::vector<Checkpoint> checkpoints;
    bool ended = false;  // false: cut short (a crash, a kill); plays up to its last frame
};

// Reads a replay; on a file that is not one, or a damaged line, returns nothing and says where in `error`.
std::optional<Replay> read_replay(const std::string& path, std::string& error);

// Writes a replay as a session goes.
class Writer {
  public:
    ~Writer();
    // Creates the file (replacing one of that name) and writes the header; false with `error` on failure.
    bool open(const std::string& path, unsigned long long seed,
              const std::vector<std::pair<std::string, int>>& store, const std::vector<std::string>& fields,
              std::string& error);
    void frame(double dt, const std::vector<rt::InputEvent>& inputs);
    void checkpoint(const Checkpoint& c);
    // Everything so far to the file now, for a copy taken while the session goes on.
    void sync();
    void close(std::int64_t frames);
    bool is_open() const { return file_ != nullptr; }

  private:
    void line(const std::string& text);
    void flush_run();

    void* file_ = nullptr;  // gzFile
    double dt_ = -1;
    std::int64_t run_ = 0;  // frames stepped without inputs or a new frame time, not yet written
    std::int64_t frames_since_flush_ = 0;
};

}  // namespace gymfloor::replay
