/*
 * Writes and reads replays as lines of text, each starting with a tag. Writer puts the header down
 * first, then groups equal frames into runs, with inputs and checkpoints placed between them.
 * read_replay expands those runs into one entry per frame and refuses a malformed record with its
 * line number. A small set of file functions hides whether the text is gzipped or plain, so both
 * classes of build share the rest of the code.
 */
#include "app/replay/replay_file.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

#ifndef __EMSCRIPTEN__
#include <zlib.h>
#endif

namespace gymfloor::replay {

namespace {

// gzip on the desktop; the browser's build has no zlib and writes the text as it is (the page compresses
// the file it offers for download). Reading a plain file through gz works too.
#ifndef __EMSCRIPTEN__
using File = gzFile;
File open_file(const char* path, bool write) {
    return gzopen(path, write ? "wb6" : "rb");
}
void put(File f, const std::string& text) {
    gzwrite(f, text.data(), static_cast<unsigned>(text.size()));
}
void flush(File f) {
    // A sync flush pushes out all pending compressed data, so what was written so far can be
    // unpacked even if the process dies before closing the file.
    gzflush(f, Z_SYNC_FLUSH);
}
char* get_line(File f, char* buf, int n) {
    return gzgets(f, buf, n);
}
bool at_end(File f) {
    // True only once a read has run into the end, so ask after get_line, not before.
    return gzeof(f) != 0;
}
void close_file(File f) {
    gzclose(f);
}
#else
using File = std::FILE*;
File open_file(const char* path, bool write) {
    return std::fopen(path, write ? "wb" : "rb");
}
void put(File f, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), f);
}
void flush(File f) {
    std::fflush(f);
}
char* get_line(File f, char* buf, int n) {
    return std::fgets(buf, n, f);
}
bool at_end(File f) {
    return std::feof(f) != 0;
}
void close_file(File f) {
    std::fclose(f);
}
#endif

constexpr std::int64_t kFlushEvery = 60;  // frames between flushes to the file
constexpr std::size_t kMaxLine = 4096;

// The shortest text that reads back as the same number.
template <class Number>
std::string shortest(Number v) {
    // to_chars adds no terminating null, so the string's end comes from the returned pointer.
    char buf[40];
    const auto written = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, written.ptr);
}

// A kind's character value is what the file stores. A new kind must be added to this list, or
// read_replay refuses the replays that use it.
bool valid_kind(char c) {
    using K = rt::InputEvent::Kind;
    for (K k : {K::KeyDown, K::KeyHeld, K::PointerDown, K::PointerUp, K::PointerMove, K::KeyboardStick,
                K::StickOverride, K::Tap, K::Press, K::ScreenSize, K::TimeScale})
        if (static_cast<char>(k) == c) return true;
    return false;
}

}  // namespace

std::string build_id() {
#ifdef GYMFLOOR_REVISION
    return std::string(GYMFLOOR_VERSION) + "+" + GYMFLOOR_REVISION;
#else
    return GYMFLOOR_VERSION;
#endif
}

// Closing here writes no `end` record, so a replay whose writer was never closed properly does not
// read back as ended.
Writer::~Writer() {
    if (file_) close_file(static_cast<File>(file_));
}

bool Writer::open(const std::string& path, unsigned long long seed,
                  const std::vector<std::pair<std::string, int>>& store,
                  const std::vector<std::string>& fields, std::string& error) {
    file_ = open_file(path.c_str(), true);
    if (!file_) {
        error = "--record: cannot write '" + path + "'";
        return false;
    }
    // Must stay the first line: read_replay checks the tag and version there before anything else.
    line("gymfloor-replay " + std::to_string(kFormatVersion));
    line("build " + build_id());
    line("seed " + std::to_string(seed));
    for (const auto& [key, value] : store) line("store " + key + " " + std::to_string(value));
    std::string names = "fields";
    for (const auto& f : fields) names += " " + f;
    line(names);
    flush(static_cast<File>(file_));
    return true;
}

void Writer::line(const std::string& text) {
    put(static_cast<File>(file_), text + "\n");
}

// Belongs before the first frame: it does not write out a pending run, and read_replay refuses a
// `hide` once it has frames.
void Writer::hidden(const std::string& name) {
    if (file_) line("hide " + name);
}

// Writes the frames counted so far as one record. It has to come before any record that applies to
// later frames, or the waiting frames would be read back after it.
void Writer::flush_run() {
    if (run_ > 0) line("f " + std::to_string(run_));
    run_ = 0;
}

// Equal frames are only counted; a new frame time or an input ends the run. With one frame time,
// two quiet frames, one with a tap and one more quiet frame become `f 2`, an `e` line and `f 2`.
// The reader gives the inputs to the first frame of the run that follows them.
void Writer::frame(double dt, const std::vector<rt::InputEvent>& inputs) {
    if (!file_) return;
    // The comparison is exact on purpose, since playback must step the very same times.
    if (dt != dt_ || !inputs.empty()) flush_run();
    if (dt != dt_) {
        line("dt " + shortest(dt));
        dt_ = dt;
    }
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const rt::InputEvent& e = inputs[i];
        // A pointer position that the next one replaces before anything else is fed was never seen by
        // the game (a mouse reports many a frame): only the last of a run is written.
        using K = rt::InputEvent::Kind;
        if (e.kind == K::PointerMove && i + 1 < inputs.size() && inputs[i + 1].kind == K::PointerMove)
            continue;
        std::string text = std::string("e ") + static_cast<char>(e.kind) + " " + shortest(e.value.x) + " " +
                           shortest(e.value.y);
        // The name is read back as a single word, and left out when empty.
        if (!e.name.empty()) text += " " + e.name;
        line(text);
    }
    ++run_;
    // Limits what a kill can lose to fewer than 60 frames. It also splits a long steady run into
    // records of at most 60.
    if (++frames_since_flush_ >= kFlushEvery) {
        flush_run();
        flush(static_cast<File>(file_));
        frames_since_flush_ = 0;
    }
}

void Writer::checkpoint(const Checkpoint& c) {
    if (!file_) return;
    // Puts the frames already stepped ahead of the checkpoint in the file.
    flush_run();
    char buf[24];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(c.state));
    std::string text = "h " + std::to_string(c.frame) + " " + buf;
    for (std::uint32_t f : c.fields) {
        std::snprintf(buf, sizeof buf, " %08x", f);
        text += buf;
    }
    line(text);
}

void Writer::sync() {
    if (!file_) return;
    flush_run();
    flush(static_cast<File>(file_));
    frames_since_flush_ = 0;
}

void Writer::close(std::int64_t frames) {
    if (!file_) return;
    flush_run();
    line("end " + std::to_string(frames));
    close_file(static_cast<File>(file_));
    // Makes later calls to frame, checkpoint, sync or close do nothing, and keeps the destructor
    // from closing the file twice.
    file_ = nullptr;
}

std::optional<Replay> read_replay(const std::string& path, std::string& error) {
    File in = open_file(path.c_str(), false);
    if (!in) {
        error = "--replay: cannot read '" + path + "'";
        return std::nullopt;
    }
    Replay r;
    // Room for 4096 characters, the newline and the terminating null.
    std::vector<char> buf(kMaxLine + 2);
    int n = 0;
    // Applies to frames that come before any `dt` record; after one, its value holds until the
    // next.
    double dt = 1.0 / 60;
    std::vector<rt::InputEvent> pending;
    auto fail = [&](const std::string& why) {
        error = "--replay: " + path + ": line " + std::to_string(n) + ": " + why;
        close_file(in);
        return std::nullopt;
    };
    while (get_line(in, buf.data(), static_cast<int>(buf.size()))) {
        ++n;
        std::string text(buf.data());
        // get_line keeps the newline, so a line without one either filled the buffer or is the
        // unfinished last line of the file.
        if (text.empty() || text.back() != '\n') {
            // The last line of a replay cut short by a kill: everything before it stands.
            if (at_end(in)) break;
            return fail("a line longer than " + std::to_string(kMaxLine) + " characters");
        }
        text.pop_back();
        std::istringstream s(text);
        std::string tag;
        s >> tag;
        if (n == 1) {
            if (tag != "gymfloor-replay" || !(s >> r.version)) return fail("not a gymfloor replay");
            if (r.version < 1 || r.version > kFormatVersion)
                return fail("replay format " + std::to_string(r.version) +
                            " is newer than this build reads (" + std::to_string(kFormatVersion) + ")");
            continue;
        }
        if (tag == "build") {
            std::getline(s >> std::ws, r.build);
        } else if (tag == "seed") {
            if (!(s >> r.seed)) return fail("seed: expected a number");
        } else if (tag == "store") {
            std::string key;
            long long v = 0;
            // Parsed as a long long so that a value outside the int range is refused, not
            // narrowed.
            if (!(s >> key >> v) || v < INT32_MIN || v > INT32_MAX)
                return fail("store: expected a key and a number");
            r.store.emplace_back(key, static_cast<int>(v));
        } else if (tag == "fields") {
            for (std::string f; s >> f;) r.fields.push_back(f);
        } else if (tag == "hide") {
            std::string name;
            if (!(s >> name) || !r.frames.empty())
                return fail("hide: expected an object's name, before the first frame");
            r.hidden.push_back(name);
        } else if (tag == "dt") {
            if (!(s >> dt) || !std::isfinite(dt) || dt < 0 || dt > 1)
                return fail("dt: expected seconds in [0, 1]");
        } else if (tag == "e") {
            std::string kind;
            rt::InputEvent e{};
            if (!(s >> kind >> e.value.x >> e.value.y) || kind.size() != 1 || !valid_kind(kind[0]))
                return fail("e: expected an input kind and two numbers");
            e.kind = static_cast<rt::InputEvent::Kind>(kind[0]);
            s >> e.name;
            // Inputs wait here for the next `f` record. If the file ends before one comes, they
            // are dropped, as their frame was never written.
            pending.push_back(std::move(e));
        } else if (tag == "f") {
            long long count = 0;
            if (!(s >> count) || count < 1 || count > 100000000) return fail("f: expected a frame count");
            // `f 3` after two `e` records gives three frames: the first holds both inputs, the
            // other two none.
            r.frames.push_back({dt, std::move(pending)});
            // A moved-from vector need not be empty, so it is cleared before it collects the next
            // frame's inputs.
            pending.clear();
            for (long long i = 1; i < count; ++i) r.frames.push_back({dt, {}});
        } else if (tag == "h") {
            Checkpoint c;
            std::string hex;
            if (!(s >> c.frame >> hex)) return fail("h: expected a frame and a hash");
            c.state = std::stoull(hex, nullptr, 16);
            while (s >> hex) c.fields.push_back(static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16)));
            r.checkpoints.push_back(std::move(c));
        } else if (tag == "end") {
            // Only the presence of the record is kept; it tells a run that was closed from one cut
            // short.
            r.ended = true;
        } else {
            return fail("unknown record '" + tag + "'");
        }
    }
    close_file(in);
    if (n == 0) {
        error = "--replay: " + path + ": empty, not a replay";
        return std::nullopt;
    }
    return r;
}

}  // namespace gymfloor::replay
