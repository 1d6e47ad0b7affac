// The presenter's life: creation over a window, present, destruction, and
// the failures it reports. Runs on any window driver, the null one included.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "media/video_presenter.h"
#include "test_window.h"

namespace {

// Each test starts from an all-zero VideoPresenter, and TearDown destroys it whatever happened.
// That includes tests that already destroyed it or whose creation failed, so those tests also
// destroy an all-zero record.
class VideoPresenterTest : public testing::Test {
protected:
    // The memset gives Zeroed() its baseline: a failed creation, or a destruction, must leave
    // every byte, padding included, as it is here.
    void SetUp() override { std::memset(presenter.get(), 0, sizeof *presenter); }
    void TearDown() override { DestroyVideoPresenter(presenter.get()); }

    bool Zeroed() const {
        const auto* bytes = reinterpret_cast<const unsigned char*>(presenter.get());
        for (size_t i = 0; i < sizeof(VideoPresenter); ++i)
            if (bytes[i]) return false;
        return true;
    }

    // Whether SDL's video subsystem runs: only then can a window be wrapped.
    static bool VideoRunning(HWND hwnd) {
        // Creating a window that wraps a native handle only succeeds while SDL's video subsystem
        // is up, so the result tells whether a video start is still held. The pointer is only
        // compared with null after the window is destroyed.
        const SDL_PropertiesID props = SDL_CreateProperties();
        SDL_SetPointerProperty(props, SDL_PROP_WINDOW_CREATE_WIN32_HWND_POINTER, hwnd);
        SDL_Window* window = SDL_CreateWindowWithProperties(props);
        SDL_DestroyProperties(props);
        SDL_DestroyWindow(window);
        return window != nullptr;
    }

    void Upload() {
        // Every pixel gets the same index; only a complete 256 x 240 upload matters here, so that
        // PresentFrame has a picture to draw.
        std::vector<uint8_t> picture(256 * 240, 0x2A);
        ASSERT_EQ(UploadFrame(presenter.get(), picture.data(), 256, 240), 1);
    }

    std::unique_ptr<VideoPresenter> presenter = std::make_unique<VideoPresenter>();
    wchar_t message[384] = L"untouched";
};

TEST_F(VideoPresenterTest, CreatesWindowRendererAndTextureAndHoldsVideo) {
    TestWindow window(320, 240);
    ASSERT_EQ(CreateVideoPresenter(presenter.get(), window.Handle(), 0, message, 384), 1) << message;
    EXPECT_NE(presenter->Window, nullptr);
    EXPECT_NE(presenter->Renderer, nullptr);
    EXPECT_NE(presenter->Texture, nullptr);
    // VideoStarted marks the one video start this presenter holds; HasFrame stays 0 until a
    // picture is uploaded.
    EXPECT_EQ(presenter->VideoStarted, 1u);
    EXPECT_EQ(presenter->HasFrame, 0u);
    EXPECT_TRUE(VideoRunning(window.Handle()));

    // Destroying here lets the test inspect the aftermath; TearDown then destroys an already
    // zeroed record.
    DestroyVideoPresenter(presenter.get());
    EXPECT_TRUE(Zeroed());
    // Video has stopped, yet the wrapped window survives: destruction releases the SDL objects,
    // not the native window.
    EXPECT_FALSE(VideoRunning(window.Handle()));
    EXPECT_TRUE(IsWindow(window.Handle())) << "the live window belongs to its owner";
}

TEST_F(VideoPresenterTest, PresentsOnlyOnceAPictureExists) {
    TestWindow window(320, 240);
    ASSERT_EQ(CreateVideoPresenter(presenter.get(), window.Handle(), 0, message, 384), 1) << message;
    // With no uploaded picture, PresentFrame returns 0 instead of drawing; after an upload, both
    // the fitted and the double-scale present succeed.
    EXPECT_EQ(PresentFrame(presenter.get(), 0, 1), 0);
    Upload();
    EXPECT_EQ(PresentFrame(presenter.get(), 0, 1), 1);
    EXPECT_EQ(PresentFrame(presenter.get(), 2, 0), 1);
}

TEST_F(VideoPresenterTest, MinimisedOutputStillPresents) {
    // A window with a 0 x 0 client area, created with 1 as the third argument, must still present
    // successfully.
    TestWindow window(0, 0);
    ASSERT_EQ(CreateVideoPresenter(presenter.get(), window.Handle(), 1, message, 384), 1) << message;
    Upload();
    EXPECT_EQ(PresentFrame(presenter.get(), 0, 1), 1);
}

TEST_F(VideoPresenterTest, CreatingAgainReleasesTheFirstSetFirst) {
    TestWindow window(320, 240);
    ASSERT_EQ(CreateVideoPresenter(presenter.get(), window.Handle(), 0, message, 384), 1) << message;
    Upload();
    ASSERT_EQ(CreateVideoPresenter(presenter.get(), window.Handle(), 0, message, 384), 1) << message;
    // The second creation releases the first set before building anew, so HasFrame drops back to 0
    // despite the earlier upload.
    EXPECT_EQ(presenter->HasFrame, 0u) << "the record starts from zero";
    // One start is held now, not two: a single destruction stops video.
    DestroyVideoPresenter(presenter.get());
    EXPECT_FALSE(VideoRunning(window.Handle()));
}

TEST_F(VideoPresenterTest, NullWindowFailsWithoutAMessage) {
    // A null window is refused before anything starts: the message keeps its sentinel and the
    // record stays all zero.
    EXPECT_EQ(CreateVideoPresenter(presenter.get(), nullptr, 0, message, 384), 0);
    EXPECT_EQ(std::wstring(message), L"untouched");
    EXPECT_TRUE(Zeroed());
}

TEST_F(VideoPresenterTest, WindowThatIsGoneFailsWhileWrappingAndUndoesTheStart) {
    HWND gone;
    {
        TestWindow window(64, 64);
        // The scope destroys the window, so this handle names no window when it is wrapped below.
        gone = window.Handle();
    }
    EXPECT_EQ(CreateVideoPresenter(presenter.get(), gone, 0, message, 384), 0);
    // rfind at position 0 tests for the prefix; the next check requires SDL's reason after it, and
    // the probe on a fresh window confirms that the video start was undone.
    EXPECT_EQ(std::wstring(message).rfind(L"Unable to wrap the game window: ", 0), 0u) << message;
    EXPECT_GT(std::wstring(message).size(), std::wstring(L"Unable to wrap the game window: ").size());
    EXPECT_TRUE(Zeroed());
    TestWindow other(64, 64);
    EXPECT_FALSE(VideoRunning(other.Handle()));
}

TEST_F(VideoPresenterTest, DrawingWhollyOutsideTheOutputCoversNothingAndSucceeds) {
    TestWindow window(320, 240);
    ASSERT_EQ(CreateVideoPresenter(presenter.get(), window.Handle(), 0, message, 384), 1) << message;
    // These calls bypass PresentFrame and drive the renderer directly, to see that rectangles
    // right of, below, left of and above the 320 x 240 output, and at extreme float coordinates,
    // are clipped without error.
    ASSERT_TRUE(SDL_RenderClear(presenter->Renderer));
    const float huge = 3.0e38f;
    const SDL_FRect outside[] = {
        {400.0f, 0.0f, 256.0f, 240.0f},   {0.0f, 300.0f, 256.0f, 240.0f}, {-300.0f, 0.0f, 256.0f, 240.0f},
        {0.0f, -250.0f, 256.0f, 240.0f},  {huge, huge, huge, huge},        {-huge, -huge, 10.0f, 10.0f},
    };
    for (const SDL_FRect& rect : outside)
        EXPECT_TRUE(SDL_RenderTexture(presenter->Renderer, presenter->Texture, nullptr, &rect))
            << rect.x << ", " << rect.y << " " << SDL_GetError();
    // The source rectangle also lies far outside the 256 x 240 texture, and the call must still
    // return true.
    const SDL_FRect everything{-huge, -huge, huge, huge};
    EXPECT_TRUE(SDL_RenderTexture(presenter->Renderer, presenter->Texture, &everything, &everything))
        << SDL_GetError();
}

// Every entry point takes a null presenter: creation and present return 0, and destruction returns
// without touching anything.
TEST_F(VideoPresenterTest, NullPresenterIsIgnored) {
    TestWindow window(64, 64);
    EXPECT_EQ(CreateVideoPresenter(nullptr, window.Handle(), 0, message, 384), 0);
    EXPECT_EQ(PresentFrame(nullptr, 0, 0), 0);
    DestroyVideoPresenter(nullptr);
}

}  // namespace
