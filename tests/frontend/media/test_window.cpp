#include "test_window.h"

namespace {

constexpr wchar_t kClassName[] = L"KvxMediaTestWindow";

ATOM RegisterOnce() {
    static const ATOM atom = [] {
        WNDCLASSW window_class{};
        window_class.lpfnWndProc = DefWindowProcW;
        window_class.hInstance = GetModuleHandleW(nullptr);
        window_class.lpszClassName = kClassName;
        window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        return RegisterClassW(&window_class);
    }();
    return atom;
}

}  // namespace

TestWindow::TestWindow(int width, int height, int x, int y) {
    RegisterOnce();
    hwnd_ = CreateWindowExW(WS_EX_TOOLWINDOW, kClassName, L"media test", WS_POPUP | WS_VISIBLE, x, y, width, height,
                            nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    Pump();
}

TestWindow::~TestWindow() {
    if (hwnd_) DestroyWindow(hwnd_);
    Pump();
}

void TestWindow::Pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}
