// What a present puts on the screen: the window is read back after the
// presenter drew the picture into it. Needs a real window surface: the
// tests run on a virtual desktop on an X server.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <memory>
#include <vector>

#include "palette/nes_palette.h"
#include "media/video_presenter.h"
#include "test_window.h"

namespace {

constexpr int kClientWidth = 600;
constexpr int kClientHeight = 500;

// Blocks of 16 x 16 pixels, each of its own index, with two upper bits set
// here and there (they must not matter).
uint8_t IndexAt(int x, int y) { return uint8_t(((x / 16) + (y / 16) * 16 + (x / 16 % 4 == 3 ? 0xC0 : 0)) & 0xFF); }

// The screen colour of an index: 0x00RRGGBB.
uint32_t ColourAt(int x, int y) { return NesPalette[IndexAt(x, y) & 0x3F]; }

class VideoPixelTest : public testing::Test {
protected:
    void SetUp() override {
        std::memset(presenter.get(), 0, sizeof *presenter);
        window = std::make_unique<TestWindow>(kClientWidth, kClientHeight, 100, 100);
        ASSERT_NE(window->Handle(), nullptr);
        RECT client{};
        GetClientRect(window->Handle(), &client);
        ASSERT_EQ(client.right, kClientWidth);
        ASSERT_EQ(client.bottom, kClientHeight);
        wchar_t message[384] = L"";
        ASSERT_EQ(CreateVideoPresenter(presenter.get(), window->Handle(), 0, message, 384), 1);
        std::vector<uint8_t> picture(256 * 240);
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 256; ++x) picture[size_t(y) * 256 + x] = IndexAt(x, y);
        ASSERT_EQ(UploadFrame(presenter.get(), picture.data(), 256, 240), 1);
        TestWindow::Pump();  // the window's own first paint comes before ours
    }
    void TearDown() override { DestroyVideoPresenter(presenter.get()); }

    std::vector<uint32_t> PresentAndRead(int scale, int correct_aspect) {
        EXPECT_EQ(PresentFrame(presenter.get(), scale, correct_aspect), 1);
        GdiFlush();
        return ReadWindowPixels(window->Handle(), kClientWidth, kClientHeight);
    }

    std::unique_ptr<VideoPresenter> presenter = std::make_unique<VideoPresenter>();
    std::unique_ptr<TestWindow> window;
};

TEST_F(VideoPixelTest, DoubleScaleShowsEveryPixelAsATwoByTwoBlockOnBlack) {
    // 512 x 480 at (44, 10).
    const std::vector<uint32_t> screen = PresentAndRead(2, 0);
    int wrong = 0;
    for (int y = 0; y < kClientHeight; ++y) {
        for (int x = 0; x < kClientWidth; ++x) {
            const bool inside = x >= 44 && x < 556 && y >= 10 && y < 490;
            const uint32_t expected = inside ? ColourAt((x - 44) / 2, (y - 10) / 2) : 0;
            if (screen[size_t(y) * kClientWidth + x] != expected && wrong++ < 10)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex
                              << screen[size_t(y) * kClientWidth + x] << ", expected " << expected;
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(VideoPixelTest, FourThreeFitPicksSourcePixelsWithoutBlending) {
    // 600 x 450 at (0, 25): 2.34 screen pixels a picture pixel across,
    // 1.875 down. Each screen pixel shows the picture pixel under its
    // centre, or at a block's edge one of its neighbours.
    const std::vector<uint32_t> screen = PresentAndRead(0, 1);
    int wrong = 0;
    for (int y = 0; y < kClientHeight; ++y) {
        for (int x = 0; x < kClientWidth; ++x) {
            const uint32_t seen = screen[size_t(y) * kClientWidth + x];
            bool ok;
            if (y < 25 || y >= 475) {
                ok = seen == 0;
            } else {
                const int sx = int((x + 0.5) * 256 / 600);
                const int sy = int((y - 25 + 0.5) * 240 / 450);
                ok = ShowsPixelOrNeighbour(seen, sx, sy, ColourAt);
            }
            if (!ok && wrong++ < 10)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << seen;
        }
    }
    EXPECT_EQ(wrong, 0);
    // The centre of each picture pixel shows exactly that pixel.
    for (int py = 0; py < 240; py += 7)
        for (int px = 0; px < 256; px += 5) {
            const int x = int((px + 0.5) * 600 / 256);
            const int y = 25 + int((py + 0.5) * 450 / 240);
            EXPECT_EQ(screen[size_t(y) * kClientWidth + x], ColourAt(px, py)) << px << ", " << py;
        }
}

TEST_F(VideoPixelTest, NextPresentClearsWhatTheLastLeft) {
    PresentAndRead(0, 0);  // 533 x 500, wider than the one below
    const std::vector<uint32_t> screen = PresentAndRead(1, 0);  // 256 x 240 at (172, 130)
    EXPECT_EQ(screen[size_t(250) * kClientWidth + 100], 0u);
    EXPECT_EQ(screen[size_t(130) * kClientWidth + 172], ColourAt(0, 0));
    EXPECT_EQ(screen[size_t(369) * kClientWidth + 427], ColourAt(255, 239));
    EXPECT_EQ(screen[size_t(369) * kClientWidth + 428], 0u);
}

}  // namespace
