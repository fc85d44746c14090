// Holds a key down on the X display named by DISPLAY, as a user's finger
// does, through the XTEST extension, then lets it go:
//
//     hold_key MILLISECONDS [KEYSYM]      KEYSYM in hexadecimal, Return (ff0d) by default
//
// The X server repeats a held key by itself, so the program with the focus
// gets the first press and then the repeats. The X libraries are loaded when
// it runs (the machine has them wherever Xvfb runs; their headers are not
// needed), and a missing one ends it with status 2.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

struct Display;

template <typename Function>
Function symbol(void* library, const char* name)
{
    return reinterpret_cast<Function>(dlsym(library, name));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const long milliseconds = std::strtol(argv[1], nullptr, 10);
    const unsigned long keysym = argc > 2 ? std::strtoul(argv[2], nullptr, 16) : 0xff0dUL;
    void* x11 = dlopen("libX11.so.6", RTLD_NOW);
    void* xtest = dlopen("libXtst.so.6", RTLD_NOW);
    if (!x11 || !xtest) {
        std::fprintf(stderr, "hold_key: the X libraries are not there\n");
        return 2;
    }
    const auto openDisplay = symbol<Display* (*)(const char*)>(x11, "XOpenDisplay");
    const auto keycodeOf = symbol<unsigned char (*)(Display*, unsigned long)>(x11, "XKeysymToKeycode");
    const auto sync = symbol<int (*)(Display*, int)>(x11, "XSync");
    const auto closeDisplay = symbol<int (*)(Display*)>(x11, "XCloseDisplay");
    const auto fakeKey = symbol<int (*)(Display*, unsigned, int, unsigned long)>(xtest, "XTestFakeKeyEvent");
    if (!openDisplay || !keycodeOf || !sync || !closeDisplay || !fakeKey)
        return 2;
    Display* display = openDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "hold_key: no display\n");
        return 3;
    }
    const unsigned keycode = keycodeOf(display, keysym);
    fakeKey(display, keycode, 1, 0);
    sync(display, 0);
    usleep(useconds_t(milliseconds) * 1000);
    fakeKey(display, keycode, 0, 0);
    sync(display, 0);
    closeDisplay(display);
    return 0;
}
