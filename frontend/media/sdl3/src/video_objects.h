// The video part's objects: a window wrapping a native window, its GDI
// renderer with an off-screen back buffer, and the renderer's textures.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include <SDL3/SDL.h>

struct SDL_Window {
    HWND Hwnd;  // not owned: the program made it and destroys it
    SDL_Renderer* Renderer;
};

struct SDL_Texture {
    SDL_Renderer* Renderer;
    int Width;
    int Height;
    // Kept in GDI's own 32-bit order (blue in the low byte), converted once
    // per update so that drawing needs no conversion.
    std::vector<uint32_t> Pixels;
};

struct SDL_Renderer {
    SDL_Window* Window;
    bool VSync;
    uint32_t ClearColor;  // GDI order, 0x00RRGGBB
    // The back buffer: a DIB section of the output's size, selected into a
    // memory DC; clear and draw go here, present copies it to the window.
    HDC BackDc;
    HBITMAP BackBitmap;
    HGDIOBJ OldBitmap;
    uint32_t* BackPixels;
    int BackWidth;
    int BackHeight;
    std::vector<SDL_Texture*> Textures;
};
