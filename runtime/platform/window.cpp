#include "runtime/platform/window.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "runtime/core/world.hpp"
#include "runtime/platform/reference_frame.hpp"

namespace rt {

namespace {

std::string sdl_error(const char* what) {
    return std::string(what) + ": " + SDL_GetError();
}

}  // namespace

Window::Window(const WindowOptions& options) {
    // Touches must not arrive twice (as a touch and as a synthesised click): buttons would fire twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
#ifdef __EMSCRIPTEN__
    // The page's canvas is the window; there is always one.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw PlatformError(sdl_error("no canvas available"));
#else
    const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    if (!display && !options.hidden) throw PlatformError("no display found (no DISPLAY or WAYLAND_DISPLAY)");
    // Hidden windows need no display server: SDL's off-screen driver gives them a GL context.
    if (!display) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // SDL's video start asks for the session bus (screensaver, input methods); with no bus address
    // libdbus forks `dbus-launch` to start one, which costs the start its time and usually fails. The
    // game needs nothing from a bus that is not already running, so an unset address stays unreachable.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw PlatformError(sdl_error("no display available"));
    // Without a display server SDL falls back to drivers that draw nowhere: fine for hidden windows
    // (off-screen pictures), not for a window a person should see.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!options.hidden && (driver == "offscreen" || driver == "dummy" || driver == "evdev")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw PlatformError("no display found (no DISPLAY or WAYLAND_DISPLAY)");
    }
#endif

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The renderer draws into its own framebuffer and copies the picture here, so the window needs no
    // depth, stencil or multisampling of its own. Asked for none: a browser would otherwise keep (and
    // clear every frame) a depth buffer as large as its canvas.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    // A shown window larger than the display opens scaled to fit it, whole and in the asked shape; a
    // hidden one (off-screen pictures) keeps the asked size exactly.
    glm::ivec2 size(options.width, options.height);
    SDL_Rect usable{};
    if (!options.hidden && SDL_GetDisplayUsableBounds(0, &usable) == 0)
        size = fit_window_size(options.width, options.height, usable.w, usable.h);
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x,
                               size.y, flags);
    if (!window_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw PlatformError(sdl_error("cannot open a window"));
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        const std::string why = sdl_error("no OpenGL ES 3.0 context");
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw PlatformError(why);
    }
    SDL_GL_MakeCurrent(window_, context_);
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
}

glm::ivec2 fit_window_size(int width, int height, int max_w, int max_h) {
    if (max_w <= 0 || max_h <= 0 || (width <= max_w && height <= max_h)) return {width, height};
    const double scale = std::min(static_cast<double>(max_w) / width, static_cast<double>(max_h) / height);
    return {std::max(1, static_cast<int>(width * scale)), std::max(1, static_cast<int>(height * scale))};
}

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 Window::size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

glm::ivec2 Window::drawable_size() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

void Window::swap() {
    SDL_GL_SwapWindow(window_);
}

glm::vec2 Window::to_reference(float x, float y) const {
    if (to_canvas) return to_canvas({x, y});
    return ReferenceFrame::fit(glm::vec2(size())).to_reference({x, y});
}

bool Window::pump(World& world) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event, world);
    update_keyboard_stick(world);
    if (quit_ && on_flush) {
        on_flush();
        on_flush = nullptr;  // once
    }
    return !quit_;
}

bool Window::pump_quit_only() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE))
            quit_ = true;
#ifndef __EMSCRIPTEN__
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE) quit_ = true;
#endif
    }
    return !quit_;
}

void Window::handle(const SDL_Event& e, World& world) {
    Input& input = world.input();
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && focused_) {
                focused_ = false;
                paused_time_scale_ = world.time().time_scale;
                world.mutable_time().time_scale = 0;
                world.input().note({InputEvent::Kind::TimeScale, {0.0f, 0.0f}, {}});
                if (on_flush) on_flush();
            }
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && !focused_) {
                focused_ = true;
                world.mutable_time().time_scale = paused_time_scale_;
                world.input().note(
                    {InputEvent::Kind::TimeScale, {static_cast<float>(paused_time_scale_), 0.0f}, {}});
            }
            break;
        case SDL_KEYDOWN:
#ifndef __EMSCRIPTEN__
            if (e.key.keysym.sym == SDLK_ESCAPE) quit_ = true;  // a page is left by the browser, not a key
#endif
            if (!e.key.repeat) input.queue_key_down(key_name(e.key.keysym.sym));
            input.set_key_held(key_name(e.key.keysym.sym), true);
            break;
        case SDL_KEYUP:
            input.set_key_held(key_name(e.key.keysym.sym), false);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                input.queue_pointer_down(
                    to_reference(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                input.queue_pointer_up(
                    to_reference(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                input.set_pointer_position(
                    to_reference(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // Touch positions are normalised to the window.
            const glm::vec2 win = glm::vec2(size()) * glm::vec2(e.tfinger.x, e.tfinger.y);
            const glm::vec2 ref = to_reference(win.x, win.y);
            const long long finger = static_cast<long long>(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN && active_finger_ < 0) {
                active_finger_ = finger;
                input.queue_pointer_down(ref);
            } else if (finger == active_finger_) {
                if (e.type == SDL_FINGERUP) {
                    input.queue_pointer_up(ref);
                    active_finger_ = -1;
                } else {
                    input.set_pointer_position(ref);
                }
            }
            break;
        }
        default:
            break;
    }
}

void Window::update_keyboard_stick(World& world) {
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    glm::vec2 v(0.0f);
    if (keys[SDL_SCANCODE_W] || keys[SDL_SCANCODE_UP]) v.y += 1;
    if (keys[SDL_SCANCODE_S] || keys[SDL_SCANCODE_DOWN]) v.y -= 1;
    if (keys[SDL_SCANCODE_D] || keys[SDL_SCANCODE_RIGHT]) v.x += 1;
    if (keys[SDL_SCANCODE_A] || keys[SDL_SCANCODE_LEFT]) v.x -= 1;
    if (glm::length(v) > 1.0f) v = glm::normalize(v);
    world.input().set_keyboard_stick(focused_ ? v : glm::vec2(0.0f));
}

std::string key_name(int sdl_keycode) {
    std::string name = SDL_GetKeyName(static_cast<SDL_Keycode>(sdl_keycode));
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name;
}

std::string user_data_folder() {
    char* path = SDL_GetPrefPath("GymFloor", "gymfloor");
    if (!path) return "";  // no home folder or no permission: the caller picks a fallback
    std::string out = path;
    SDL_free(path);
    return out;
}

}  // namespace rt
