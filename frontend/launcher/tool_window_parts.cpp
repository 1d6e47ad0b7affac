#include "launcher/tool_window_parts.h"

#include "launcher/globals.h"

HWND CreateToolControl(HWND parent, const wchar_t* window_class, const wchar_t* caption, DWORD style, int x, int y,
                       int width, int height, int id) {
    return CreateWindowExW(0, window_class, caption, style, x, y, width, height, parent,
                           reinterpret_cast<HMENU>(INT_PTR(id)), AppInstance, nullptr);
}

void RegisterToolWindowClass(const wchar_t* name, WNDPROC procedure) {
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = procedure;
    window_class.hInstance = AppInstance;
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    window_class.lpszClassName = name;
    RegisterClassW(&window_class);
}

HWND CreateToolWindow(HWND owner, const wchar_t* window_class, const wchar_t* title, int width, int height) {
    return CreateWindowExW(WS_EX_CONTROLPARENT, window_class, title, WS_VISIBLE | WS_CAPTION | WS_SYSMENU,
                           CW_USEDEFAULT, CW_USEDEFAULT, width, height, owner, nullptr, AppInstance, nullptr);
}

unsigned SelectedEntry(HWND list) { return unsigned(SendMessageW(list, CB_GETCURSEL, 0, 0)); }

LRESULT ToolWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, HWND& handle,
                          LRESULT (*on_create)(HWND), void (*on_ok)(HWND)) {
    switch (message) {
    case WM_CREATE:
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
        if (wparam == VK_ESCAPE) {
            DestroyWindow(window);
            return 0;
        }
        break;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        if (window == handle) {
            handle = nullptr;
            return 0;
        }
        break;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}
