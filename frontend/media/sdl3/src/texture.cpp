/*
 * Creates, fills and destroys the GDI renderer's textures. Creation accepts only streaming
 * ABGR8888 textures of 1 to 16384 pixels a side, zero-filled, and adds each to its renderer's list
 * so that destroying the renderer frees what is left; destruction takes it back off that list.
 * Updates copy a rectangle in, reordering each pixel into the order drawing uses, and the scale
 * mode can only be set to nearest.
 */
#include <algorithm>

#include "layer.h"
#include "video_objects.h"

extern "C" SDL_Texture* SDL_CreateTexture(SDL_Renderer* renderer, SDL_PixelFormat format, SDL_TextureAccess access,
                                          int w, int h) {
    if (!renderer) {
        SDL_SetError("Parameter 'renderer' is invalid");
        return nullptr;
    }
    if (format != SDL_PIXELFORMAT_ABGR8888) {
        SDL_SetError("Texture format 0x%08x not supported", unsigned(format));
        return nullptr;
    }
    if (access != SDL_TEXTUREACCESS_STREAMING) {
        SDL_SetError("Texture access %d not supported", int(access));
        return nullptr;
    }
    if (w <= 0 || h <= 0) {
        SDL_SetError("Texture dimensions can't be 0");
        return nullptr;
    }
    if (w > 16384 || h > 16384) {
        SDL_SetError("Texture dimensions are limited to 16384x16384");
        return nullptr;
    }
    auto* texture = new SDL_Texture{renderer, w, h, std::vector<uint32_t>(size_t(w) * size_t(h), 0)};
    renderer->Textures.push_back(texture);
    return texture;
}

extern "C" void SDL_DestroyTexture(SDL_Texture* texture) {
    if (!texture) return;
    auto& list = texture->Renderer->Textures;
    // The texture leaves its owner's list before it is freed, which SDL_DestroyRenderer's loop
    // depends on to end.
    list.erase(std::remove(list.begin(), list.end(), texture), list.end());
    delete texture;
}

extern "C" bool SDL_SetTextureScaleMode(SDL_Texture* texture, SDL_ScaleMode scaleMode) {
    if (!texture) return SDL_SetError("Parameter 'texture' is invalid");
    // Nearest is the only way this renderer scales.
    if (scaleMode != SDL_SCALEMODE_NEAREST) return SDL_SetError("Parameter 'scaleMode' is invalid");
    return true;
}

extern "C" bool SDL_UpdateTexture(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch) {
    if (!texture) return SDL_SetError("Parameter 'texture' is invalid");
    if (!pixels) return SDL_SetError("Parameter 'pixels' is invalid");
    SDL_Rect area{0, 0, texture->Width, texture->Height};
    if (rect) {
        // Checked in 64 bits so x + w cannot overflow; a rect of zero width or height passes and
        // copies nothing.
        if (rect->x < 0 || rect->y < 0 || rect->w < 0 || rect->h < 0 ||
            int64_t(rect->x) + rect->w > texture->Width || int64_t(rect->y) + rect->h > texture->Height)
            return SDL_SetError("Parameter 'rect' is invalid");
        area = *rect;
    }
    if (area.w == 0 || area.h == 0) return true;
    // Pitch is bytes per source row and must hold the area's width at 4 bytes a pixel; rows may be
    // padded beyond that.
    if (pitch < area.w * 4) return SDL_SetError("Parameter 'pitch' is invalid");
    const auto* source = static_cast<const unsigned char*>(pixels);
    for (int row = 0; row < area.h; ++row) {
        const auto* in = reinterpret_cast<const uint32_t*>(source + size_t(row) * size_t(pitch));
        uint32_t* out = texture->Pixels.data() + size_t(area.y + row) * size_t(texture->Width) + size_t(area.x);
        for (int column = 0; column < area.w; ++column) {
            const uint32_t p = in[column];  // red low, blue in bits 16-23
            // Swaps the low byte with bits 16-23 and keeps alpha and green: 0xFF332211 becomes
            // 0xFF112233.
            out[column] = (p & 0xFF00FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu);
        }
    }
    return true;
}
