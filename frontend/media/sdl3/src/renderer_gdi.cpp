// The "software" renderer: CPU pixels in a DIB section, scaled with
// StretchDIBits (COLORONCOLOR, which picks pixels without blending) and shown
// with one BitBlt per present, so the window never shows a half-drawn frame.
#include <dwmapi.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "layer.h"
#include "video_objects.h"

namespace {

// Splits at commas, trims spaces and tabs and lowercases each item, so "direct3d11, Software"
// matches on its second item; an empty list or a trailing comma only adds an empty item, which
// never matches.
bool NameListOffersSoftware(const std::string& list) {
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        std::string name = list.substr(start, end - start);
        name.erase(0, name.find_first_not_of(" \t"));
        name.erase(name.find_last_not_of(" \t") + 1);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (name == "software") return true;
        start = end + 1;
    }
    return false;
}

// The original bitmap is selected back before the DC is deleted, and the DIB section is deleted
// after; every field is then reset so FitBackBuffer sees no buffer. With no buffer it only resets
// the fields.
void ReleaseBackBuffer(SDL_Renderer* renderer) {
    if (renderer->BackDc) {
        SelectObject(renderer->BackDc, renderer->OldBitmap);
        DeleteDC(renderer->BackDc);
    }
    if (renderer->BackBitmap) DeleteObject(renderer->BackBitmap);
    renderer->BackDc = nullptr;
    renderer->BackBitmap = nullptr;
    renderer->OldBitmap = nullptr;
    renderer->BackPixels = nullptr;
    renderer->BackWidth = 0;
    renderer->BackHeight = 0;
}

// A 32-bit uncompressed description; the negative height makes row 0 the top row, matching how the
// pixel arrays are laid out.
BITMAPINFO TopDownInfo(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// The back buffer follows the output's size; a 0 x 0 output has none.
bool FitBackBuffer(SDL_Renderer* renderer, int width, int height) {
    // The same size keeps the buffer and its pixels; any other size drops it and builds a new one.
    if (renderer->BackDc && renderer->BackWidth == width && renderer->BackHeight == height) return true;
    ReleaseBackBuffer(renderer);
    // A minimised or empty client area ends with no buffer and still succeeds; clear, draw and
    // present then skip their pixel work.
    if (width <= 0 || height <= 0) return true;
    const BITMAPINFO info = TopDownInfo(width, height);
    void* bits = nullptr;
    // The bits pointer belongs to the bitmap and stays valid until ReleaseBackBuffer deletes it.
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) return SDL_SetError("Couldn't create a %dx%d back buffer (error %lu)", width, height, GetLastError());
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) {
        DeleteObject(bitmap);
        return SDL_SetError("Couldn't create a memory device context (error %lu)", GetLastError());
    }
    renderer->BackDc = dc;
    renderer->BackBitmap = bitmap;
    renderer->OldBitmap = SelectObject(dc, bitmap);
    renderer->BackPixels = static_cast<uint32_t*>(bits);
    renderer->BackWidth = width;
    renderer->BackHeight = height;
    SetStretchBltMode(dc, COLORONCOLOR);
    return true;
}

// Read on each call, so the buffer follows window resizes at the next clear or draw.
bool OutputSize(SDL_Renderer* renderer, int* width, int* height) {
    RECT client{};
    if (!GetClientRect(renderer->Window->Hwnd, &client))
        return SDL_SetError("Couldn't read the window's size (error %lu)", GetLastError());
    *width = client.right - client.left;
    *height = client.bottom - client.top;
    return true;
}

// Far beyond any output, and safe to add two of in an int.
constexpr float kFarEdge = 1 << 28;

// NaN becomes 0 and everything else is held within 2^28 either way, so sums of two bounded values
// and the int conversions below stay in range.
float Bounded(float value) { return std::isnan(value) ? 0.0f : std::clamp(value, -kFarEdge, kFarEdge); }

// A pixel belongs to a float edge when its centre lies inside it.
int PixelEdge(float edge) { return int(std::ceil(Bounded(edge) - 0.5f)); }

// Rounds halves away from zero: 2.5 gives 3, -2.5 gives -3.
int NearestPixel(float value) { return int(std::lround(Bounded(value))); }

}  // namespace

// Only the window pointer, the name list and the vsync number are read; the back buffer is not
// made here but on the first clear or draw.
extern "C" SDL_Renderer* SDL_CreateRendererWithProperties(SDL_PropertiesID props) {
    SDL_Window* window = static_cast<SDL_Window*>(sdl_layer::PointerProperty(props, SDL_PROP_RENDERER_CREATE_WINDOW_POINTER, nullptr));
    if (!window) {
        SDL_SetError("Parameter 'window' is invalid");
        return nullptr;
    }
    if (window->Renderer) {
        SDL_SetError("Renderer already associated with window");
        return nullptr;
    }
    const std::string names = sdl_layer::StringProperty(props, SDL_PROP_RENDERER_CREATE_NAME_STRING, "software");
    // The default "software" always matches; a list naming only other drivers fails.
    if (!NameListOffersSoftware(names)) {
        SDL_SetError("Couldn't find matching render driver");
        return nullptr;
    }
    auto* renderer = new SDL_Renderer{};
    renderer->Window = window;
    renderer->VSync = sdl_layer::NumberProperty(props, SDL_PROP_RENDERER_CREATE_PRESENT_VSYNC_NUMBER, 0) != 0;
    window->Renderer = renderer;
    return renderer;
}

// Each SDL_DestroyTexture removes itself from Textures, so taking the last one until the list is
// empty ends; the window's link is cleared so it can take a new renderer.
extern "C" void SDL_DestroyRenderer(SDL_Renderer* renderer) {
    if (!renderer) return;
    while (!renderer->Textures.empty()) SDL_DestroyTexture(renderer->Textures.back());
    ReleaseBackBuffer(renderer);
    renderer->Window->Renderer = nullptr;
    delete renderer;
}

extern "C" bool SDL_GetRenderOutputSize(SDL_Renderer* renderer, int* w, int* h) {
    if (!renderer) return SDL_SetError("Parameter 'renderer' is invalid");
    int width = 0, height = 0;
    if (!OutputSize(renderer, &width, &height)) return false;
    if (w) *w = width;
    if (h) *h = height;
    return true;
}

// Packs 0x00RRGGBB: (255, 128, 0) gives 0x00FF8000.
extern "C" bool SDL_SetRenderDrawColor(SDL_Renderer* renderer, Uint8 r, Uint8 g, Uint8 b, Uint8) {
    if (!renderer) return SDL_SetError("Parameter 'renderer' is invalid");
    // The window is opaque: alpha has nothing to blend with.
    renderer->ClearColor = (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
    return true;
}

extern "C" bool SDL_RenderClear(SDL_Renderer* renderer) {
    if (!renderer) return SDL_SetError("Parameter 'renderer' is invalid");
    int width = 0, height = 0;
    if (!OutputSize(renderer, &width, &height) || !FitBackBuffer(renderer, width, height)) return false;
    if (renderer->BackPixels) std::fill_n(renderer->BackPixels, size_t(width) * size_t(height), renderer->ClearColor);
    return true;
}

extern "C" bool SDL_RenderTexture(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_FRect* srcrect,
                                  const SDL_FRect* dstrect) {
    if (!renderer) return SDL_SetError("Parameter 'renderer' is invalid");
    if (!texture || texture->Renderer != renderer) return SDL_SetError("Parameter 'texture' is invalid");
    int width = 0, height = 0;
    if (!OutputSize(renderer, &width, &height) || !FitBackBuffer(renderer, width, height)) return false;

    // The source defaults to the whole texture; for a 256-wide texture, srcrect x -10, w 100 is
    // cut to x 0, w 90, and x 200, w 100 to w 56.
    int sx = 0, sy = 0, sw = texture->Width, sh = texture->Height;
    if (srcrect) {
        sx = NearestPixel(srcrect->x);
        sy = NearestPixel(srcrect->y);
        sw = NearestPixel(srcrect->w);
        sh = NearestPixel(srcrect->h);
        // Only the part inside the texture is drawn.
        if (sx < 0) { sw += sx; sx = 0; }
        if (sy < 0) { sh += sy; sy = 0; }
        sw = std::min(sw, texture->Width - sx);
        sh = std::min(sh, texture->Height - sy);
    }
    int dx = 0, dy = 0, dw = width, dh = height;
    if (dstrect) {
        // For x 10.4 and w 20.2 the edges are 10.4 and 30.6, giving dx 10 and right edge
        // ceil(30.1) = 31, so dw 21: columns 10 to 30, whose centres lie inside.
        dx = PixelEdge(dstrect->x);
        dy = PixelEdge(dstrect->y);
        dw = PixelEdge(Bounded(dstrect->x) + Bounded(dstrect->w)) - dx;
        dh = PixelEdge(Bounded(dstrect->y) + Bounded(dstrect->h)) - dy;
    }
    // Nothing to cover; StretchDIBits would report a wholly clipped copy as
    // a failure.
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0 || !renderer->BackDc) return true;
    // A rectangle wholly off the buffer is skipped; one partly off is left to GDI to clip.
    if (dx >= width || dy >= height || dx + dw <= 0 || dy + dh <= 0) return true;

    // Describe the source rows alone, so the source origin is never
    // subject to GDI's bottom-up convention.
    const BITMAPINFO info = TopDownInfo(texture->Width, sh);
    // Points at row sy; with info describing sh rows of the full texture width, the source y is 0
    // and sx picks the columns.
    const uint32_t* rows = texture->Pixels.data() + size_t(sy) * size_t(texture->Width);
    if (StretchDIBits(renderer->BackDc, dx, dy, dw, dh, sx, 0, sw, sh, rows, &info, DIB_RGB_COLORS, SRCCOPY) == 0)
        return SDL_SetError("StretchDIBits failed");
    return true;
}

extern "C" bool SDL_RenderPresent(SDL_Renderer* renderer) {
    if (!renderer) return SDL_SetError("Parameter 'renderer' is invalid");
    // Without a back buffer nothing is copied, but the vsync wait still happens.
    if (renderer->BackDc) {
        HDC dc = GetDC(renderer->Window->Hwnd);
        if (!dc) return SDL_SetError("Couldn't get the window's device context");
        // The buffer has the client size seen at the last clear or draw, so the copy starts at the
        // window's origin.
        const BOOL copied = BitBlt(dc, 0, 0, renderer->BackWidth, renderer->BackHeight, renderer->BackDc, 0, 0, SRCCOPY);
        ReleaseDC(renderer->Window->Hwnd, dc);
        if (!copied) return SDL_SetError("BitBlt failed (error %lu)", GetLastError());
    }
    // The compositor's next frame is the display's next refresh.
    if (renderer->VSync) DwmFlush();
    return true;
}
