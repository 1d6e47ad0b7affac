#include "launcher/globals.h"
#include "launcher/launcher_window.h"

namespace {

bool IsWithin(HWND window, HWND other) {
    return other && (other == window || IsChild(window, other));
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
    return IsDialogMessageW(window, message) != 0;
}
