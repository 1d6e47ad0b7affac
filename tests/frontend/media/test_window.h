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

// Whether `seen` is the colour of picture pixel (sx, sy) or of one of its
// eight neighbours inside the 256 x 240 picture: what nearest scaling may
// show at a block's edge, never a blend.
template <class ColourAt>
bool ShowsPixelOrNeighbour(uint32_t seen, int sx, int sy, const ColourAt& colour_at) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int px = sx + dx, py = sy + dy;
            if (px >= 0 && px < 256 && py >= 0 && py < 240 && seen == colour_at(px, py)) return true;
        }
    return false;
}
