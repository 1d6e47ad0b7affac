// The program's own SDL 3 layer over Win32: the functions, constants, hints
// and properties that the video presenter, the audio output and the gamepad
// input use, with SDL 3's names, types and meaning, and nothing else.
// Video wraps an existing window and draws with GDI, audio plays through
// waveOut from a device thread of its own, gamepads are read from XInput.
#pragma once

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint8_t Uint8;
typedef int16_t Sint16;
typedef uint16_t Uint16;
typedef uint32_t Uint32;
typedef int64_t Sint64;

// ---- Memory --------------------------------------------------------------

// Frees memory that a layer function handed out (the gamepad id array).
void SDL_free(void* memory);

// ---- Errors --------------------------------------------------------------

// The calling thread's last error text; empty when there is none.
const char* SDL_GetError(void);
// printf-style; always returns false, so a failing path can return it.
bool SDL_SetError(const char* format, ...);

// ---- Subsystems ----------------------------------------------------------

typedef Uint32 SDL_InitFlags;
#define SDL_INIT_AUDIO 0x00000010u
#define SDL_INIT_VIDEO 0x00000020u
#define SDL_INIT_GAMEPAD 0x00002000u

// Each subsystem counts its starts; a quit undoes one start.
bool SDL_InitSubSystem(SDL_InitFlags flags);
void SDL_QuitSubSystem(SDL_InitFlags flags);

// ---- Hints ---------------------------------------------------------------

// "1" lets pads report while another program has the foreground; the default
// ("0") reads every pad as released then.
#define SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS "SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS"

bool SDL_SetHint(const char* name, const char* value);

// ---- Properties ----------------------------------------------------------

typedef Uint32 SDL_PropertiesID;  // 0 is never a valid set

SDL_PropertiesID SDL_CreateProperties(void);
bool SDL_SetPointerProperty(SDL_PropertiesID props, const char* name, void* value);
bool SDL_SetStringProperty(SDL_PropertiesID props, const char* name, const char* value);
bool SDL_SetNumberProperty(SDL_PropertiesID props, const char* name, Sint64 value);
void SDL_DestroyProperties(SDL_PropertiesID props);

// ---- Events --------------------------------------------------------------

// The layer keeps no event queue; pumping brings the pads' state up to date
// while gamepad events are enabled.
void SDL_PumpEvents(void);

// ---- Video ---------------------------------------------------------------

typedef struct SDL_Window SDL_Window;
typedef struct SDL_Renderer SDL_Renderer;
typedef struct SDL_Texture SDL_Texture;

typedef struct SDL_Rect {
    int x, y;
    int w, h;
} SDL_Rect;

typedef struct SDL_FRect {
    float x, y;
    float w, h;
} SDL_FRect;

// 32-bit pixels, red in the low byte: in memory R, G, B, A.
typedef enum SDL_PixelFormat {
    SDL_PIXELFORMAT_ABGR8888 = 0x16762004u,
} SDL_PixelFormat;

typedef enum SDL_TextureAccess {
    SDL_TEXTUREACCESS_STREAMING = 1,
} SDL_TextureAccess;

typedef enum SDL_ScaleMode {
    SDL_SCALEMODE_NEAREST = 0,
} SDL_ScaleMode;

// The native window to wrap; the layer creates no window of its own, and
// destroying the SDL window leaves the native one alone.
#define SDL_PROP_WINDOW_CREATE_WIN32_HWND_POINTER "SDL.window.create.win32.hwnd"
#define SDL_PROP_RENDERER_CREATE_WINDOW_POINTER "SDL.renderer.create.window"
// Comma-separated driver names, tried in order; this layer has "software".
#define SDL_PROP_RENDERER_CREATE_NAME_STRING "SDL.renderer.create.name"
#define SDL_PROP_RENDERER_CREATE_PRESENT_VSYNC_NUMBER "SDL.renderer.create.present_vsync"

SDL_Window* SDL_CreateWindowWithProperties(SDL_PropertiesID props);
void SDL_DestroyWindow(SDL_Window* window);  // destroys its renderer too

SDL_Renderer* SDL_CreateRendererWithProperties(SDL_PropertiesID props);
void SDL_DestroyRenderer(SDL_Renderer* renderer);  // destroys its textures too
// The window's client area in pixels.
bool SDL_GetRenderOutputSize(SDL_Renderer* renderer, int* w, int* h);
bool SDL_SetRenderDrawColor(SDL_Renderer* renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a);
bool SDL_RenderClear(SDL_Renderer* renderer);
// Null rectangles mean the whole texture and the whole output.
bool SDL_RenderTexture(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_FRect* srcrect,
                       const SDL_FRect* dstrect);
bool SDL_RenderPresent(SDL_Renderer* renderer);

SDL_Texture* SDL_CreateTexture(SDL_Renderer* renderer, SDL_PixelFormat format, SDL_TextureAccess access,
                               int w, int h);
void SDL_DestroyTexture(SDL_Texture* texture);
bool SDL_SetTextureScaleMode(SDL_Texture* texture, SDL_ScaleMode scaleMode);
// A null rectangle means the whole texture; pitch is in bytes.
bool SDL_UpdateTexture(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch);

// ---- Audio ---------------------------------------------------------------

typedef Uint32 SDL_AudioDeviceID;
#define SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK ((SDL_AudioDeviceID)0xFFFFFFFFu)

typedef enum SDL_AudioFormat {
    SDL_AUDIO_S16LE = 0x8010u,
} SDL_AudioFormat;

typedef struct SDL_AudioSpec {
    SDL_AudioFormat format;
    int channels;
    int freq;
} SDL_AudioSpec;

typedef struct SDL_AudioStream SDL_AudioStream;
typedef void (*SDL_AudioStreamCallback)(void* userdata, SDL_AudioStream* stream, int additional_amount,
                                        int total_amount);

// Opens the default playback device, paused, with a stream bound to it. The
// layer plays signed 16-bit mono at 48,000 Hz and takes no callback.
SDL_AudioStream* SDL_OpenAudioDeviceStream(SDL_AudioDeviceID devid, const SDL_AudioSpec* spec,
                                           SDL_AudioStreamCallback callback, void* userdata);
// Also closes the device opened with the stream.
void SDL_DestroyAudioStream(SDL_AudioStream* stream);
bool SDL_PutAudioStreamData(SDL_AudioStream* stream, const void* buf, int len);
// Bytes put in and not yet taken by the device; -1 for a null stream.
int SDL_GetAudioStreamQueued(SDL_AudioStream* stream);
bool SDL_ClearAudioStream(SDL_AudioStream* stream);
// Volume factor, 0 or more; 1 leaves the samples as they are.
bool SDL_SetAudioStreamGain(SDL_AudioStream* stream, float gain);
// Input consumed per output sample, 0.01 to 100: above 1 plays faster.
bool SDL_SetAudioStreamFrequencyRatio(SDL_AudioStream* stream, float ratio);
bool SDL_PauseAudioStreamDevice(SDL_AudioStream* stream);
bool SDL_ResumeAudioStreamDevice(SDL_AudioStream* stream);

// ---- Gamepads ------------------------------------------------------------

typedef Uint32 SDL_JoystickID;  // 0 is never a valid id

typedef struct SDL_GUID {
    Uint8 data[16];
} SDL_GUID;

typedef struct SDL_Gamepad SDL_Gamepad;

typedef enum SDL_GamepadButton {
    SDL_GAMEPAD_BUTTON_SOUTH = 0,
    SDL_GAMEPAD_BUTTON_EAST = 1,
    SDL_GAMEPAD_BUTTON_WEST = 2,
    SDL_GAMEPAD_BUTTON_NORTH = 3,
    SDL_GAMEPAD_BUTTON_BACK = 4,
    SDL_GAMEPAD_BUTTON_START = 6,
    SDL_GAMEPAD_BUTTON_LEFT_STICK = 7,
    SDL_GAMEPAD_BUTTON_RIGHT_STICK = 8,
    SDL_GAMEPAD_BUTTON_LEFT_SHOULDER = 9,
    SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER = 10,
    SDL_GAMEPAD_BUTTON_DPAD_UP = 11,
    SDL_GAMEPAD_BUTTON_DPAD_DOWN = 12,
    SDL_GAMEPAD_BUTTON_DPAD_LEFT = 13,
    SDL_GAMEPAD_BUTTON_DPAD_RIGHT = 14,
} SDL_GamepadButton;

// Sticks -32768 to 32767 (down and right positive), triggers 0 to 32767.
typedef enum SDL_GamepadAxis {
    SDL_GAMEPAD_AXIS_LEFTX = 0,
    SDL_GAMEPAD_AXIS_LEFTY = 1,
    SDL_GAMEPAD_AXIS_LEFT_TRIGGER = 4,
    SDL_GAMEPAD_AXIS_RIGHT_TRIGGER = 5,
} SDL_GamepadAxis;

// Number of Windows mappings read from the file, or -1 when it cannot be read.
int SDL_AddGamepadMappingsFromFile(const char* file);
void SDL_SetGamepadEventsEnabled(bool enabled);
// Notices pads that went and reads the state of every connected pad.
void SDL_UpdateGamepads(void);
// Zero-terminated ids of the connected pads, in the order they were found
// (pads that came since the last list are found here); free with SDL_free.
SDL_JoystickID* SDL_GetGamepads(int* count);
SDL_GUID SDL_GetGamepadGUIDForID(SDL_JoystickID instance_id);
// Lowercase hex, two digits a byte, cut to cbGUID - 1 characters.
void SDL_GUIDToString(SDL_GUID guid, char* pszGUID, int cbGUID);
// Opening an open pad again gives the same gamepad and one more reference.
SDL_Gamepad* SDL_OpenGamepad(SDL_JoystickID instance_id);
void SDL_CloseGamepad(SDL_Gamepad* gamepad);
bool SDL_GamepadConnected(SDL_Gamepad* gamepad);
bool SDL_GetGamepadButton(SDL_Gamepad* gamepad, SDL_GamepadButton button);
Sint16 SDL_GetGamepadAxis(SDL_Gamepad* gamepad, SDL_GamepadAxis axis);

#ifdef __cplusplus
}
#endif
