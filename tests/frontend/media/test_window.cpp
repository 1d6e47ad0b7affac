/*
 * Gives the video tests a visible pop-up window and a way to read its pixels back. The window
 * class is registered once per process, on first construction, with the default window procedure
 * and a white background brush, so black around the picture has to come from the presenter.
 * Construction and destruction both drain the thread's message queue, so paints and teardown
 * messages are handled before the test goes on. ReadWindowPixels copies the client area into a
 * top-down 32-bit DIB section and returns it with the top byte of each pixel cleared.
 */
#include "test_window.h"

namespace {

constexpr wchar_t kClassName[] = L"KvxMediaTestWindow";

ATOM RegisterOnce() {
    // The static local's initialiser runs once, so RegisterClassW is called a single time however
    // many windows are made; if registration fails, the stored atom is 0 and registration is not
    // tried again.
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
    // WS_POPUP has no border or caption, so the outer size passed here is also the client size the
    // pixel tests assert on; WS_EX_TOOLWINDOW keeps the window off the taskbar.
    hwnd_ = CreateWindowExW(WS_EX_TOOLWINDOW, kClassName, L"media test", WS_POPUP | WS_VISIBLE, x, y, width, height,
                            nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    Pump();
}

TestWindow::~TestWindow() {
    // hwnd_ is null when creation failed, and DestroyWindow is called only for a real handle.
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

std::vector<uint32_t> ReadWindowPixels(HWND hwnd, int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so row 0 of the result is the window's top row.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, bitmap);
    HDC window = GetDC(hwnd);
    BitBlt(memory, 0, 0, width, height, window, 0, 0, SRCCOPY);
    ReleaseDC(hwnd, window);
    // The bits belong to the DIB section, so they are copied out before the bitmap is deleted
    // below.
    std::vector<uint32_t> pixels(static_cast<uint32_t*>(bits), static_cast<uint32_t*>(bits) + size_t(width) * height);
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
    // The top byte of 32-bit BI_RGB pixels carries no colour; clearing it makes the values
    // comparable with the 0x00RRGGBB palette colours.
    for (uint32_t& p : pixels) p &= 0x00FFFFFF;
    return pixels;
}
