// Where the picture goes in the output: fit, integer scale, aspect.
#include <gtest/gtest.h>

#include "media/video_presenter.h"

namespace {

struct FitCase {
    int output_width;
    int output_height;
    int scale;
    int correct_aspect;
    PresentRect expected;
};

class FitPictureCase : public testing::TestWithParam<FitCase> {};

TEST_P(FitPictureCase, GivesTheDestinationRectangle) {
    const FitCase& c = GetParam();
    const PresentRect r = FitPicture(c.output_width, c.output_height, 256, 240, c.scale, c.correct_aspect);
    EXPECT_FLOAT_EQ(r.X, c.expected.X);
    EXPECT_FLOAT_EQ(r.Y, c.expected.Y);
    EXPECT_FLOAT_EQ(r.Width, c.expected.Width);
    EXPECT_FLOAT_EQ(r.Height, c.expected.Height);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, FitPictureCase,
    testing::Values(
        // Wider than 4:3: full height.
        FitCase{1024, 720, 0, 1, {32.0f, 0.0f, 960.0f, 720.0f}},
        // Narrower: full width.
        FitCase{800, 720, 0, 1, {0.0f, 60.0f, 800.0f, 600.0f}},
        // The picture's own 256:240.
        FitCase{1024, 720, 0, 0, {128.0f, 0.0f, 768.0f, 720.0f}},
        // An odd margin leaves half a pixel.
        FitCase{1001, 720, 0, 1, {20.5f, 0.0f, 960.0f, 720.0f}},
        // Scale 2 at 4:3: the width follows the aspect.
        FitCase{1024, 740, 2, 1, {192.0f, 130.0f, 640.0f, 480.0f}},
        // Scale 3 fits the height but not the width.
        FitCase{700, 800, 3, 1, {0.0f, 137.5f, 700.0f, 525.0f}},
        // Scale 4 capped by the height.
        FitCase{1024, 768, 4, 1, {0.0f, 0.0f, 1024.0f, 768.0f}},
        // Scale 1 at the picture's own aspect.
        FitCase{1024, 768, 1, 0, {384.0f, 264.0f, 256.0f, 240.0f}},
        // Scales outside 1 to 4 fit.
        FitCase{1024, 720, 5, 1, {32.0f, 0.0f, 960.0f, 720.0f}},
        FitCase{1024, 720, -1, 1, {32.0f, 0.0f, 960.0f, 720.0f}},
        // A minimised window.
        FitCase{0, 0, 0, 1, {0.0f, 0.0f, 0.0f, 0.0f}},
        FitCase{0, 0, 2, 0, {0.0f, 0.0f, 0.0f, 0.0f}}));

}  // namespace
