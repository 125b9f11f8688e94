// Built into every test executable: under the leak checker, allocations that system libraries keep for the
// life of the process (the D-Bus client behind SDL, ALSA, X11) are not ours to free. Without sanitizers the
// function is never called.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:libSDL2\n"
           "leak:libasound.so\n"
           "leak:libX11.so\n";
}
