/*
 * Builds and runs the program's small modeless tool windows on Win32. It registers their class,
 * places each window centred on its owner and clamped into the monitor's work area, creates child
 * controls and word-wrapped static text, and handles the messages the windows share. A window
 * procedure passes its messages to ToolWindowMessage with a reference to the caller's stored
 * handle, and that handle is cleared when the window is destroyed. RegisterToolWindowClass must
 * run before CreateToolWindow uses the class, and WM_CREATE then runs the caller's on_create.
 */
#include "launcher/tool_window_parts.h"

#include <algorithm>

#include "launcher/globals.h"

HWND CreateToolControl(HWND parent, const wchar_t* window_class, const wchar_t* caption, DWORD style, int x, int y,
                       int width, int height, int id) {
    // For a child window the HMENU argument carries the control id; widening through INT_PTR makes
    // it pointer-sized first.
    return CreateWindowExW(0, window_class, caption, style, x, y, width, height, parent,
                           reinterpret_cast<HMENU>(INT_PTR(id)), AppInstance, nullptr);
}

void RegisterToolWindowClass(const wchar_t* name, WNDPROC procedure) {
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = procedure;
    window_class.hInstance = AppInstance;
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // Win32 takes a system colour as a class background when it is given as the colour index plus
    // one.
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    window_class.lpszClassName = name;
    RegisterClassW(&window_class);
}

HWND CreateToolText(HWND parent, const wchar_t* text, int x, int y, int width, int least_height) {
    // The control is created at least_height first, so it exists to be measured in its own font.
    HWND control = CreateToolControl(parent, L"STATIC", text, WS_CHILD | WS_VISIBLE, x, y, width, least_height, 0);
    if (!control) return nullptr;
    HDC dc = GetDC(control);
    // Without a device context the text cannot be measured, so the control keeps least_height.
    if (!dc) return control;
    // A static text without a font of its own draws in the system font.
    auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    HGDIOBJ previous = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
    RECT box{0, 0, width, 0};
    // DT_CALCRECT with DT_WORDBREAK draws nothing; it wraps the text to box's width and stores the
    // needed height in box.bottom. For example, three lines of 16 pixels give 48: with
    // least_height 20 the control grows to 48, and with least_height 60 it stays at 60.
    DrawTextW(dc, text, -1, &box, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
    // The DC's previous font is put back before the DC is released.
    SelectObject(dc, previous);
    ReleaseDC(control, dc);
    if (box.bottom > least_height) SetWindowPos(control, nullptr, 0, 0, width, box.bottom, SWP_NOMOVE | SWP_NOZORDER);
    return control;
}

POINT ToolWindowPlace(HWND owner, int width, int height) {
    RECT over{};
    if (!owner || !GetWindowRect(owner, &over)) return {LONG(CW_USEDEFAULT), LONG(CW_USEDEFAULT)};
    RECT area = over;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    // If the monitor query fails, area stays the owner's own rectangle, so the clamp keeps the
    // window inside the owner.
    if (GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor)) area = monitor.rcWork;
    // Example: owner left 100 and 800 wide, tool 400 wide: x = 100 + (800 - 400) / 2 = 300.
    LONG x = over.left + (over.right - over.left - width) / 2;
    LONG y = over.top + (over.bottom - over.top - height) / 2;
    // min is applied before max, so a window wider than the area ends with its left edge at
    // area.left. Example: area 0 to 1920, x 1700, width 400: min gives 1520 and max keeps 1520.
    x = std::max(area.left, std::min(x, area.right - width));
    y = std::max(area.top, std::min(y, area.bottom - height));
    return {x, y};
}

HWND CreateToolWindow(HWND owner, const wchar_t* window_class, const wchar_t* title, int width, int height) {
    const POINT place = ToolWindowPlace(owner, width, height);
    // WS_EX_CONTROLPARENT lets dialog-style keyboard navigation reach into the window's child
    // controls.
    return CreateWindowExW(WS_EX_CONTROLPARENT, window_class, title, WS_VISIBLE | WS_CAPTION | WS_SYSMENU, place.x,
                           place.y, width, height, owner, nullptr, AppInstance, nullptr);
}

// CB_GETCURSEL returns -1 when nothing is selected, and the cast turns that into 4294967295.
unsigned SelectedEntry(HWND list) { return unsigned(SendMessageW(list, CB_GETCURSEL, 0, 0)); }

LRESULT ToolWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, HWND& handle,
                          LRESULT (*on_create)(HWND), void (*on_ok)(HWND)) {
    switch (message) {
    case WM_CREATE:
        // Under Win32 rules, on_create returning -1 makes CreateWindowExW fail and return null.
        return on_create(window);
    case WM_COMMAND:
        if (LOWORD(wparam) == IDOK) {
            on_ok(window);
            return 0;
        }
        if (LOWORD(wparam) == IDCANCEL) {
            DestroyWindow(window);
            return 0;
        }
        break;
    case WM_KEYDOWN:
        // Keyboard messages go to the focused window, so this branch only sees Escape while the
        // tool window itself has focus.
        if (wparam == VK_ESCAPE) {
            DestroyWindow(window);
            return 0;
        }
        break;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        // The handle is cleared only when it names this window. A destroyed window that the handle
        // no longer refers to leaves the recorded window in place.
        if (window == handle) {
            handle = nullptr;
            return 0;
        }
        break;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}
