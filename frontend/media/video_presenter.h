// The running game's picture: an SDL window over the live window, a renderer
// and one streaming 256 x 240 texture; each new index picture is converted
// through the NES palette and every present draws it scaled to fit.
#pragma once

#include <windows.h>

#include <cstdint>

#include <SDL3/SDL.h>

#include "core_interface.h"

constexpr int kPictureWidth = CORE_PICTURE_WIDTH;
constexpr int kPictureHeight = CORE_PICTURE_HEIGHT;

struct VideoPresenter {
    SDL_Window* Window;
    SDL_Renderer* Renderer;
    SDL_Texture* Texture;
    // The converted picture, rows packed from the top: alpha 255 in bits
    // 24-31, then blue, green, red (SDL_PIXELFORMAT_ABGR8888).
    uint32_t Pixels[kPictureWidth * kPictureHeight];
    int32_t FrameWidth;
    int32_t FrameHeight;
    uint32_t HasFrame;
    uint32_t VideoStarted;  // this presenter holds a start of SDL's video subsystem
};

// Where the picture goes in an output of W x H.
struct PresentRect {
    float X;
    float Y;
    float Width;
    float Height;
};

// Wraps the live window; on 0 the message says which step failed and why.
int CreateVideoPresenter(VideoPresenter* presenter, HWND window, int vsync, wchar_t* message, int message_length);
// Converts width x height index bytes; 0 (nothing changed) for a null
// picture or a size outside 1 to 256 by 1 to 240.
int UploadFrame(VideoPresenter* presenter, const uint8_t* indices, int width, int height);
// Scale 1 to 4 draws at that multiple of the picture's height (capped to the
// output), anything else fits; the aspect is 4:3 when correct_aspect is set.
int PresentFrame(VideoPresenter* presenter, int integer_scale, int correct_aspect);
void DestroyVideoPresenter(VideoPresenter* presenter);
// "<text>: <SDL's error>", cut to the buffer and always terminated.
void FormatVideoError(wchar_t* message, int message_length, const wchar_t* text);

// The destination rectangle PresentFrame draws into.
PresentRect FitPicture(int output_width, int output_height, int frame_width, int frame_height, int integer_scale,
                       int correct_aspect);
