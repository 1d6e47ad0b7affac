/*
 * Drives the wrapper chain over the game window: creation starts SDL's video subsystem, wraps the
 * live window, makes a renderer and one streaming texture, and on any failure formats the step's
 * message and undoes everything. Each upload converts a picture of palette indices into packed
 * pixels held in the presenter; each present copies them into the texture, clears the output to
 * black, draws the picture into the rectangle FitPicture computes, and shows it. Destruction
 * releases texture, renderer and window in that order and quits the subsystem only if this
 * presenter started it.
 */
#include "media/video_presenter.h"

#include <cstring>

#include "palette/nes_palette.h"
#include "media/sdl_error_text.h"

namespace {

// Step names of a failed creation; SDL's reason follows each.
constexpr const wchar_t* kInitFailed = L"Unable to initialize SDL video";
constexpr const wchar_t* kWrapFailed = L"Unable to wrap the game window";
constexpr const wchar_t* kConfigureFailed = L"Unable to configure video output";
constexpr const wchar_t* kRendererFailed = L"Unable to create video renderer";
constexpr const wchar_t* kTextureFailed = L"Unable to create game texture";

// The message is formatted before teardown, so SDL's error is read as the failed step left it.
int FailCreation(VideoPresenter* presenter, wchar_t* message, int message_length, const wchar_t* text) {
    FormatVideoError(message, message_length, text);
    DestroyVideoPresenter(presenter);
    return 0;
}

// The property set lives only for this call and is destroyed whether or not the wrap succeeded;
// null means no set, no property or no window.
SDL_Window* WrapWindow(HWND window) {
    const SDL_PropertiesID props = SDL_CreateProperties();
    if (!props) return nullptr;
    SDL_Window* wrapped = nullptr;
    if (SDL_SetPointerProperty(props, SDL_PROP_WINDOW_CREATE_WIN32_HWND_POINTER, window))
        wrapped = SDL_CreateWindowWithProperties(props);
    SDL_DestroyProperties(props);
    return wrapped;
}

// 0 when the properties could not be set up, else the renderer (or null).
bool CreateRenderer(VideoPresenter* presenter, int vsync, SDL_Renderer** renderer) {
    const SDL_PropertiesID props = SDL_CreateProperties();
    if (!props) return false;
    const bool configured =
        SDL_SetPointerProperty(props, SDL_PROP_RENDERER_CREATE_WINDOW_POINTER, presenter->Window) &&
        SDL_SetStringProperty(props, SDL_PROP_RENDERER_CREATE_NAME_STRING, "direct3d11,direct3d12,software") &&
        SDL_SetNumberProperty(props, SDL_PROP_RENDERER_CREATE_PRESENT_VSYNC_NUMBER, vsync ? 1 : 0);
    // The list ends with "software", the one name the GDI layer accepts.
    if (configured) *renderer = SDL_CreateRendererWithProperties(props);
    SDL_DestroyProperties(props);
    return configured;
}

}  // namespace

void FormatVideoError(wchar_t* message, int message_length, const wchar_t* text) {
    FormatSdlError(message, message_length, text, L"Unknown SDL error");
}

int CreateVideoPresenter(VideoPresenter* presenter, HWND window, int vsync, wchar_t* message, int message_length) {
    if (!presenter || !window) return 0;
    // Releases anything a reused presenter still holds and zeroes it first.
    DestroyVideoPresenter(presenter);

    if (!SDL_InitSubSystem(SDL_INIT_VIDEO)) {
        FormatVideoError(message, message_length, kInitFailed);
        return 0;
    }
    // Set only after the start succeeds, so teardown quits only a start this presenter holds.
    presenter->VideoStarted = 1;

    presenter->Window = WrapWindow(window);
    if (!presenter->Window) return FailCreation(presenter, message, message_length, kWrapFailed);

    SDL_Renderer* renderer = nullptr;
    if (!CreateRenderer(presenter, vsync, &renderer))
        return FailCreation(presenter, message, message_length, kConfigureFailed);
    presenter->Renderer = renderer;
    if (!presenter->Renderer) return FailCreation(presenter, message, message_length, kRendererFailed);

    presenter->Texture = SDL_CreateTexture(presenter->Renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING,
                                           kPictureWidth, kPictureHeight);
    if (!presenter->Texture || !SDL_SetTextureScaleMode(presenter->Texture, SDL_SCALEMODE_NEAREST))
        return FailCreation(presenter, message, message_length, kTextureFailed);
    return 1;
}

int UploadFrame(VideoPresenter* presenter, const uint8_t* indices, int width, int height) {
    if (!presenter || !indices || width < 1 || width > kPictureWidth || height < 1 || height > kPictureHeight) return 0;
    const int count = width * height;
    for (int i = 0; i < count; ++i) {
        // Masking to the low six bits keeps every index within 0 to 63. For an entry 0x00112233
        // the pixel is 0xFF332211: the outer bytes swap and alpha becomes 255.
        const uint32_t c = NesPalette[indices[i] & 0x3F];
        presenter->Pixels[i] = (255u << 24) | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
    }
    presenter->FrameWidth = width;
    presenter->FrameHeight = height;
    presenter->HasFrame = 1;
    return 1;
}

PresentRect FitPicture(int output_width, int output_height, int frame_width, int frame_height, int integer_scale,
                       int correct_aspect) {
    const int W = output_width;
    const int H = output_height;
    const int aw = correct_aspect ? 4 : frame_width;
    const int ah = correct_aspect ? 3 : frame_height;
    int w, h;
    // Compares aspect ratios by cross-multiplying in 64 bits: for 1000 x 600 at 4:3, 3 x 1000 > 4
    // x 600, so height 600 and width 800.
    if (int64_t(ah) * W > int64_t(aw) * H) {
        h = H;
        w = aw * H / ah;
    } else {
        w = W;
        h = ah * W / aw;
    }
    if (integer_scale >= 1 && integer_scale <= 4) {
        // Scale 2 of a 240-high picture gives height 480 and width 640 at 4:3; a result wider than
        // the output falls back to fitting the width.
        h = integer_scale * frame_height < H ? integer_scale * frame_height : H;
        w = h * aw / ah;
        if (w > W) {
            w = W;
            h = ah * W / aw;
        }
    }
    // Centred: 800 x 600 in 1000 x 600 sits at x 100, y 0.
    return PresentRect{float(W - w) * 0.5f, float(H - h) * 0.5f, float(w), float(h)};
}

int PresentFrame(VideoPresenter* presenter, int integer_scale, int correct_aspect) {
    if (!presenter || !presenter->Renderer || !presenter->Texture || presenter->HasFrame != 1) return 0;
    int W = 0, H = 0;
    if (!SDL_GetRenderOutputSize(presenter->Renderer, &W, &H)) return 0;
    const PresentRect fit =
        FitPicture(W, H, presenter->FrameWidth, presenter->FrameHeight, integer_scale, correct_aspect);

    const SDL_Rect area{0, 0, presenter->FrameWidth, presenter->FrameHeight};
    // The texture is refilled from the held pixels on every present, at a pitch of the frame
    // width, matching how UploadFrame packs rows.
    if (!SDL_UpdateTexture(presenter->Texture, &area, presenter->Pixels, presenter->FrameWidth * 4)) return 0;
    if (!SDL_SetRenderDrawColor(presenter->Renderer, 0, 0, 0, 255) || !SDL_RenderClear(presenter->Renderer)) return 0;
    const SDL_FRect source{0.0f, 0.0f, float(presenter->FrameWidth), float(presenter->FrameHeight)};
    const SDL_FRect destination{fit.X, fit.Y, fit.Width, fit.Height};
    if (!SDL_RenderTexture(presenter->Renderer, presenter->Texture, &source, &destination)) return 0;
    SDL_RenderPresent(presenter->Renderer);
    return 1;
}

void DestroyVideoPresenter(VideoPresenter* presenter) {
    if (!presenter) return;
    // Texture, renderer, window in that order: each destroy clears its owner's link, so the later
    // ones find nothing left to free twice.
    if (presenter->Texture) SDL_DestroyTexture(presenter->Texture);
    if (presenter->Renderer) SDL_DestroyRenderer(presenter->Renderer);
    if (presenter->Window) SDL_DestroyWindow(presenter->Window);
    if (presenter->VideoStarted == 1) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // Zeroing makes a second destroy do nothing.
    std::memset(presenter, 0, sizeof *presenter);
}
