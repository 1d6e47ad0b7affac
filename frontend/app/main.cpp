// The Windows program: the launcher and its one message loop. Arguments and
// the show mode are ignored; the launcher always opens as a normal window.
#include <windows.h>

#include "app/launcher_startup.h"
#include "app/message_loop.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    HWND launcher = StartLauncher(instance);
    if (!launcher) return 1;
    return RunMessageLoop(launcher);
}
