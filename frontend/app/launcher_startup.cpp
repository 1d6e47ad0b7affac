#include "app/launcher_startup.h"

#include "launcher/globals.h"
#include "launcher/information_window.h"
#include "launcher/launcher_window.h"
#include "launcher/rom_discovery.h"
#include "settings/launcher_settings.h"
#include "settings/settings_file.h"

// Brings the program up in a set order: settings first, then the menu and the window class, the
// window placed within the work area, ROM discovery, and only then the window shown; the welcome
// window and Auto-Run come last.
HWND StartLauncher(HINSTANCE instance) {
    AppInstance = instance;
    LoadSettings();
    LauncherMenu = BuildLauncherMenu();

    WNDCLASSW wc{};
    wc.lpfnWndProc = LauncherWindowProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = L"KVXModernLauncher";
    // A class left registered by an earlier call is accepted, so only other failures stop
    // start-up.
    if (!RegisterClassW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        MessageBoxW(nullptr, L"Windows could not register the Launcher window class.", L"Launcher startup error",
                    MB_ICONERROR);
        return nullptr;
    }

    // The whole window in view, also on a screen less tall than it.
    RECT work_area{0, 0, kLauncherSize.cx, kLauncherSize.cy};
    // work_area keeps the launcher's own size when the system cannot report the work area.
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work_area, 0);
    const RECT place = LauncherFirstPlace(work_area);
    HWND launcher = CreateWindowExW(WS_EX_CONTROLPARENT, L"KVXModernLauncher", L"Launcher", WS_OVERLAPPEDWINDOW,
                                    place.left, place.top, place.right - place.left, place.bottom - place.top,
                                    nullptr, LauncherMenu, instance, nullptr);
    // A window that cannot be created ends start-up without a message box.
    if (!launcher) return nullptr;

    const bool found = DiscoverRom();
    UpdateLauncherState();
    ShowWindow(launcher, SW_SHOWNORMAL);
    UpdateWindow(launcher);
    BringWindowToTop(launcher);
    SetForegroundWindow(launcher);

    if (!WelcomeShown) {
        // Saved first: a program that ends while the window is open does
        // not show it again.
        WelcomeShown = true;
        if (!SaveSettings()) SetStatusText(SettingsNotSavedText().c_str());
        ShowWelcome(launcher);
    }
    // Posted, not sent: Run executes from the message loop once StartLauncher has returned.
    if (found && AutoRunOnLoad) PostMessageW(launcher, WM_COMMAND, CommandRun, 0);
    return launcher;
}
