// The desktop window: SDL2 with an OpenGL ES 3.0 context, pointer, touch and keyboard fed into the
// world's Input (in reference pixels), quitting, and pausing on focus loss. Headless runs have no Window.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

#include <glm/glm.hpp>

struct SDL_Window;
union SDL_Event;

namespace rt {

class World;

// No display, no GL ES 3.0 context, or SDL failing to start: the message is one line for the user.
class PlatformError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct WindowOptions {
    std::string title = "Gym Floor";
    int width = 540;
    int height = 960;
    bool resizable = true;
    bool hidden = false;  // for off-screen rendering
    bool vsync = true;
};

// A window size that fits inside the display's usable area (max_w x max_h), keeping its shape: as asked
// when it fits, else scaled down as a whole. Sizes of 0 or less for the area leave it as asked.
glm::ivec2 fit_window_size(int width, int height, int max_w, int max_h);

class Window {
  public:
    explicit Window(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles every pending event, feeding `world`'s input. Returns false once the user asked to quit
    // (Escape or closing the window); the flush callback has run by then.
    bool pump(World& world);
    // Handles every pending event for quitting only (Escape, closing the window), feeding nothing: a
    // replay in the window plays its recorded inputs, not the person watching. False once asked to quit.
    bool pump_quit_only();
    void swap();

    glm::ivec2 size() const;           // in window coordinates (what mouse events report)
    glm::ivec2 drawable_size() const;  // in framebuffer pixels
    SDL_Window* sdl_window() const { return window_; }
    bool focused() const { return focused_; }

    // Called on focus loss and before quitting: the app flushes the settings store here.
    std::function<void()> on_flush;
    // Window position (in size() units, origin top left) to canvas units; the default follows the UI's
    // scaling rule with an even width/height match.
    std::function<glm::vec2(glm::vec2)> to_canvas;

  private:
    void handle(const SDL_Event& event, World& world);
    void update_keyboard_stick(World& world);
    glm::vec2 to_reference(float window_x, float window_y) const;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool quit_ = false;
    bool focused_ = true;
    double paused_time_scale_ = 1.0;
    long long active_finger_ = -1;  // the touch that drives the pointer; others are ignored
};

// The folder for the user's files (the settings store), or "" when the system gives none.
std::string user_data_folder();

// Lower-case key name as Input uses it ("a", "space", "escape", "up").
std::string key_name(int sdl_keycode);

}  // namespace rt
