// Palette conversion into the presenter's pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "palette/nes_palette.h"
#include "media/video_presenter.h"

namespace {

// Every byte is zeroed, so HasFrame and the frame size start at 0, as
// NullPictureOrPresenterIsRefused expects.
std::unique_ptr<VideoPresenter> NewPresenter() {
    auto presenter = std::make_unique<VideoPresenter>();
    std::memset(presenter.get(), 0, sizeof *presenter);
    return presenter;
}

TEST(UploadFrame, StoresPaletteColourAsAbgrWithOpaqueAlpha) {
    auto presenter = NewPresenter();
    // The two upper bits of an index byte are ignored.
    const uint8_t indices[4] = {0x05, 0x45, 0x85, 0xC5};
    ASSERT_EQ(UploadFrame(presenter.get(), indices, 4, 1), 1);
    for (int i = 0; i < 4; ++i) {
        const uint32_t p = presenter->Pixels[i];
        // The low byte holds red and the top byte holds alpha.
        EXPECT_EQ(p & 0xFF, 0x5Cu) << i;          // red
        EXPECT_EQ((p >> 8) & 0xFF, 0x00u) << i;   // green
        EXPECT_EQ((p >> 16) & 0xFF, 0x30u) << i;  // blue
        EXPECT_EQ(p >> 24, 0xFFu) << i;           // alpha
    }
    EXPECT_EQ(presenter->FrameWidth, 4);
    EXPECT_EQ(presenter->FrameHeight, 1);
    EXPECT_EQ(presenter->HasFrame, 1u);
}

TEST(UploadFrame, EveryIndexMapsThroughItsPaletteEntry) {
    auto presenter = NewPresenter();
    std::vector<uint8_t> indices(256 * 240);
    // i * 7 wraps around in uint8_t, so every byte value, including those with the upper bits set,
    // appears many times.
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = uint8_t(i * 7);
    ASSERT_EQ(UploadFrame(presenter.get(), indices.data(), 256, 240), 1);
    for (size_t i = 0; i < indices.size(); ++i) {
        const uint32_t c = NesPalette[indices[i] & 0x3F];
        // Palette entries are 0xRRGGBB, and the expected pixel swaps red and blue. For example,
        // 0x084CC4 becomes 0xFFC44C08.
        const uint32_t expected = 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | (c >> 16);
        ASSERT_EQ(presenter->Pixels[i], expected) << "pixel " << i;
    }
}

TEST(UploadFrame, PaletteSpotChecks) {
    EXPECT_EQ(NesPalette[0x00], 0x545454u);
    EXPECT_EQ(NesPalette[0x0D], 0x000000u);
    EXPECT_EQ(NesPalette[0x11], 0x084CC4u);
    EXPECT_EQ(NesPalette[0x2D], 0x3C3C3Cu);
    EXPECT_EQ(NesPalette[0x30], 0xECEEECu);
    EXPECT_EQ(NesPalette[0x3D], 0xA0A2A0u);
    EXPECT_EQ(NesPalette[0x3F], 0x000000u);
}

struct RefusedSize {
    int width;
    int height;
};

class UploadFrameRefuses : public testing::TestWithParam<RefusedSize> {};

TEST_P(UploadFrameRefuses, SizeOutsideThePictureKeepsThePreviousPicture) {
    auto presenter = NewPresenter();
    std::vector<uint8_t> first(256 * 240, 0x21);
    ASSERT_EQ(UploadFrame(presenter.get(), first.data(), 256, 240), 1);
    const uint32_t before = presenter->Pixels[100];

    // The second picture is 257 by 241, large enough for every case, so a refusal cannot come from
    // a short buffer.
    std::vector<uint8_t> second(257 * 241, 0x16);
    EXPECT_EQ(UploadFrame(presenter.get(), second.data(), GetParam().width, GetParam().height), 0);
    EXPECT_EQ(presenter->Pixels[100], before);
    EXPECT_EQ(presenter->FrameWidth, 256);
    EXPECT_EQ(presenter->FrameHeight, 240);
    EXPECT_EQ(presenter->HasFrame, 1u);
}

// A width of 256 and a height of 240 are accepted. Zero, a negative number, 257 and 241 are
// refused.
INSTANTIATE_TEST_SUITE_P(Sizes, UploadFrameRefuses,
                         testing::Values(RefusedSize{0, 240}, RefusedSize{257, 240}, RefusedSize{256, 0},
                                         RefusedSize{256, 241}, RefusedSize{-1, 240}));

TEST(UploadFrame, NullPictureOrPresenterIsRefused) {
    auto presenter = NewPresenter();
    EXPECT_EQ(UploadFrame(presenter.get(), nullptr, 256, 240), 0);
    // A refused upload leaves HasFrame at 0 when no picture was ever stored.
    EXPECT_EQ(presenter->HasFrame, 0u);
    const uint8_t index = 1;
    EXPECT_EQ(UploadFrame(nullptr, &index, 1, 1), 0);
}

}  // namespace
