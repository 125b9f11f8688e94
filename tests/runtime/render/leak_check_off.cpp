// The GL driver that Xvfb's software rasteriser loads keeps allocations whose frames the leak checker cannot
// name (the library is opened at run time), so this suite runs without leak checking; the other checks of
// the address sanitizer stay on.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
