// Puts the test's main thread on a desktop of its own before any window
// exists. Tests run side by side in one Wine session, and on a shared desktop
// another test's windows take the foreground and the activation at any
// moment (a window closing there may even activate one of this test's). On
// its own desktop a test sees only its own windows.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

struct OwnDesktop {
    OwnDesktop() {
        wchar_t name[40];
        wsprintfW(name, L"kvx-test-%lu", GetCurrentProcessId());
        HDESK desktop = CreateDesktopW(name, nullptr, nullptr, 0, GENERIC_ALL, nullptr);
        if (!desktop || !SetThreadDesktop(desktop)) {
            std::fprintf(stderr, "could not put the test on a desktop of its own (error %lu)\n", GetLastError());
            std::exit(1);
        }
    }
    // Wine's program serving the desktop holds the test's error output, and
    // would keep it (and ctest waiting) for a second after the test ends:
    // it ends at once when its desktop window is closed.
    ~OwnDesktop() { PostMessageW(GetDesktopWindow(), WM_CLOSE, 0, 0); }
};

const OwnDesktop own_desktop;

}  // namespace
