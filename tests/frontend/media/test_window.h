// A plain window for the video tests to draw into.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

class TestWindow {
public:
    // A visible pop-up window whose client area is width x height at (x, y).
    TestWindow(int width, int height, int x = 0, int y = 0);
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    HWND Handle() const { return hwnd_; }
    // Dispatches every message waiting for this thread's windows.
    static void Pump();

private:
    HWND hwnd_;
};

// The window's pixels as 0x00RRGGBB, rows from the top, read back from its
// device context.
std::vector<uint32_t> ReadWindowPixels(HWND hwnd, int width, int height);
