// The cartridge's picture on a screen: the real core runs to a fixed frame,
// the presenter draws its index picture into a window on the virtual
// desktop, and the window's pixels are compared with the picture scaled
// here through the palette.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "cartridge_core.h"
#include "palette/nes_palette.h"
#include "media/video_presenter.h"
#include "test_window.h"

namespace {

constexpr int kFrames = 200;
constexpr int kClientWidth = 600;
constexpr int kClientHeight = 500;

struct Placement {
    const char* name;
    int integer_scale;
    int correct_aspect;
    int x, y, width, height;  // where the picture lands in the client area
    bool exact;               // every screen pixel is the source pixel under it
};

const Placement kPlacements[] = {
    {"scale 1", 1, 0, 172, 130, 256, 240, true},
    {"scale 2", 2, 0, 44, 10, 512, 480, true},
    // 2.34 screen pixels a picture pixel across, 1.875 down.
    {"4:3 fit", 0, 1, 0, 25, 600, 450, false},
};

class CartridgePictureTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(core_.Start());
        ASSERT_TRUE(core_.RunFrames(kFrames));
        FrameInfo info{};
        ASSERT_EQ(CoreHandleCopyFrame(core_.Handle(), indices_.data(), indices_.size(), &info), 1);
        ASSERT_EQ(info.Width, 256u);
        ASSERT_EQ(info.Height, 240u);

        std::memset(presenter_.get(), 0, sizeof *presenter_);
        window_ = std::make_unique<TestWindow>(kClientWidth, kClientHeight, 100, 100);
        ASSERT_NE(window_->Handle(), nullptr);
        wchar_t message[384] = L"";
        ASSERT_EQ(CreateVideoPresenter(presenter_.get(), window_->Handle(), 0, message, 384), 1);
        ASSERT_EQ(UploadFrame(presenter_.get(), indices_.data(), int(info.Width), int(info.Height)), 1);
        TestWindow::Pump();  // the window's own first paint comes before ours
    }
    void TearDown() override { DestroyVideoPresenter(presenter_.get()); }

    // The screen colour of picture pixel (x, y): 0x00RRGGBB.
    uint32_t ColourAt(int x, int y) const { return NesPalette[indices_[size_t(y) * 256 + x] & 0x3F]; }

    CartridgeCore core_;
    std::vector<uint8_t> indices_ = std::vector<uint8_t>(CORE_PICTURE_BYTES);
    std::unique_ptr<VideoPresenter> presenter_ = std::make_unique<VideoPresenter>();
    std::unique_ptr<TestWindow> window_;
};

TEST_F(CartridgePictureTest, TheFramesPictureIsDrawnScaledOnBlack) {
    // A picture of a few colours only would let a wrong source pixel pass.
    std::set<uint32_t> colours;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 256; ++x) colours.insert(ColourAt(x, y));
    ASSERT_GE(colours.size(), 8u) << "frame " << kFrames << " shows too plain a picture";

    for (const Placement& p : kPlacements) {
        SCOPED_TRACE(p.name);
        ASSERT_EQ(PresentFrame(presenter_.get(), p.integer_scale, p.correct_aspect), 1);
        GdiFlush();
        const std::vector<uint32_t> screen = ReadWindowPixels(window_->Handle(), kClientWidth, kClientHeight);
        int wrong = 0;
        for (int y = 0; y < kClientHeight; ++y) {
            for (int x = 0; x < kClientWidth; ++x) {
                const uint32_t seen = screen[size_t(y) * kClientWidth + x];
                const bool inside = x >= p.x && x < p.x + p.width && y >= p.y && y < p.y + p.height;
                bool ok;
                if (!inside) {
                    ok = seen == 0;
                } else if (p.exact) {
                    ok = seen == ColourAt((x - p.x) * 256 / p.width, (y - p.y) * 240 / p.height);
                } else {
                    // The picture pixel under the screen pixel's centre, or
                    // at a block's edge one of its neighbours; never a blend.
                    const int sx = int((x - p.x + 0.5) * 256 / p.width);
                    const int sy = int((y - p.y + 0.5) * 240 / p.height);
                    ok = ShowsPixelOrNeighbour(seen, sx, sy, [this](int px, int py) { return ColourAt(px, py); });
                }
                if (!ok && wrong++ < 10)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << seen;
            }
        }
        EXPECT_EQ(wrong, 0);
        if (p.exact) continue;
        // The centre of each picture pixel shows exactly that pixel.
        int off_centre = 0;
        for (int py = 0; py < 240; ++py)
            for (int px = 0; px < 256; ++px) {
                const int x = p.x + int((px + 0.5) * p.width / 256);
                const int y = p.y + int((py + 0.5) * p.height / 240);
                if (screen[size_t(y) * kClientWidth + x] != ColourAt(px, py) && off_centre++ < 10)
                    ADD_FAILURE() << "picture pixel (" << px << ", " << py << ")";
            }
        EXPECT_EQ(off_centre, 0);
    }
}

}  // namespace
