#include "launcher/globals.h"
#include "launcher/launcher_window.h"

namespace {

bool IsWithin(HWND window, HWND other) {
    return other && (other == window || IsChild(window, other));
}

// The open tool window nearest the top of the window order.
HWND FrontToolWindow() {
    for (HWND top = GetTopWindow(nullptr); top; top = GetWindow(top, GW_HWNDNEXT))
        for (HWND tool : {InformationWindow, SettingsWindow, AudioWindow, BindingsWindow})
            if (tool && top == tool) return tool;
    return nullptr;
}

// The control Tab moves the focus to, or null when Tab stays unhandled.
HWND TabTarget(HWND window, HWND focus, bool backwards) {
    if (window == InformationWindow) {
        // The read-only multi-line text box would keep Tab to itself.
        HWND text = FindWindowExW(window, nullptr, L"EDIT", nullptr);
        HWND close = GetDlgItem(window, 1);
        if (!text || !close || !IsWithin(window, focus)) return nullptr;
        if (focus == text) return close;
        if (focus == close) return text;
        return backwards ? text : close;
    }
    if (!IsWithin(window, focus)) return nullptr;
    return GetNextDlgTabItem(window, focus == window ? nullptr : focus, backwards);
}

}  // namespace

bool ToolWindowKeys(HWND window, MSG* message) {
    if (!window) return false;
    if (message->message == WM_KEYDOWN) {
        if (BindingsWindow && BindingsCaptureActive() && IsWithin(BindingsWindow, message->hwnd)) {
            // The capture takes every key, Escape, Tab, Enter and arrows included.
            MSG capture = *message;
            capture.hwnd = BindingsWindow;
            DispatchMessageW(&capture);
            return true;
        }
        if (message->wParam == VK_ESCAPE) {
            // Escape closes the tool window in front, whichever is asked first.
            HWND front = FrontToolWindow();
            if (front && front != window) return false;
            SendMessageW(window, WM_CLOSE, 0, 0);
            return true;
        }
        if (message->wParam == VK_TAB) {
            if (!IsWindow(window) || !IsWindowVisible(window) || !IsWindowEnabled(window)) return false;
            const bool backwards = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
            HWND focus = GetFocus();
            HWND target = TabTarget(window, focus, backwards);
            if (!target || target == focus) return false;
            SetFocus(target);
            return true;
        }
    }
    // The launcher's letters are its menus' (Alt+letter) and the game's:
    // its buttons and check boxes take no mnemonics.
    if (window == LauncherWindow && (message->message == WM_CHAR || message->message == WM_SYSCHAR)) return false;
    return IsDialogMessageW(window, message) != 0;
}
