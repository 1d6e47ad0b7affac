#include "support/message_box_watcher.h"

#include <windows.h>

namespace {

HHOOK Hook = nullptr;
std::vector<SeenBox> Seen;

LRESULT CALLBACK WatchDialogs(int code, WPARAM wparam, LPARAM lparam) {
    HWND window = reinterpret_cast<HWND>(wparam);
    // Wine also reports here the activation of another program's window (one
    // it picks when a window of this thread closes): only this thread's
    // boxes are the test's.
    if (code == HCBT_ACTIVATE && GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId()) {
        wchar_t name[32] = {};
        GetClassNameW(window, name, 32);
        if (lstrcmpW(name, L"#32770") == 0) {
            wchar_t caption[512] = {};
            wchar_t text[1024] = {};
            GetWindowTextW(window, caption, 512);
            GetDlgItemTextW(window, 0xFFFF, text, 1024);  // a message box's text control
            Seen.push_back({caption, text});
            PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
            PostMessageW(window, WM_COMMAND, IDOK, 0);
        }
    }
    return CallNextHookEx(Hook, code, wparam, lparam);
}

}  // namespace

MessageBoxWatcher::MessageBoxWatcher() {
    Seen.clear();
    Hook = SetWindowsHookExW(WH_CBT, WatchDialogs, nullptr, GetCurrentThreadId());
}

MessageBoxWatcher::~MessageBoxWatcher() {
    UnhookWindowsHookEx(Hook);
    Hook = nullptr;
}

const std::vector<SeenBox>& MessageBoxWatcher::Boxes() const {
    return Seen;
}
