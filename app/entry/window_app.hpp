// The desktop window: the game in an SDL window with mouse, touch and keyboard, or one screenshot of it.
#pragma once

#include "app/setup/options.hpp"

namespace gymfloor {

// Plays in a window until Escape or the window is closed. With options.screenshot, plays
// options.seconds at a fixed frame time in a hidden window of options.window_w x window_h, writes one
// PNG and exits. Without a display, says so in one line and returns 1.
int run_window(const Options& options);

// Keeps freed memory in the process between frames: a drawn frame allocates and frees large blocks (its
// own instance lists and the GL driver's buffers), and giving them back to the system every frame costs
// page faults on the next. Called once before the first frame; glibc only, a no-op elsewhere.
void keep_frame_memory();

}  // namespace gymfloor
