// Small pieces the settings, controls and audio windows share.
#pragma once

#include <windows.h>

// A child control of `parent`, extended style 0, with the program's instance.
HWND CreateToolControl(HWND parent, const wchar_t* window_class, const wchar_t* caption, DWORD style, int x, int y,
                       int width, int height, int id);

// Registers a tool window class: no class style or extra bytes, no icon, the
// arrow cursor and the window colour. A failure (the class exists from an
// earlier opening) is harmless.
void RegisterToolWindowClass(const wchar_t* name, WNDPROC procedure);

// A static text `width` wide, as tall as its text wraps to in the control's
// font, and at least `least_height`.
HWND CreateToolText(HWND parent, const wchar_t* text, int x, int y, int width, int least_height);

// Where a window of this outer size opens: centred over its owner and moved
// into the work area of the owner's monitor (a window larger than that keeps
// its top-left corner in it). Without an owner the system chooses.
POINT ToolWindowPlace(HWND owner, int width, int height);

// A modeless tool window owned by `owner`: a caption with the close box, no
// sizing border, a fixed outer size, opened over its owner.
HWND CreateToolWindow(HWND owner, const wchar_t* window_class, const wchar_t* title, int width, int height);

// The selected entry of a drop-down list, as the unsigned value that tests
// against a list's size (no selection is far out of range).
unsigned SelectedEntry(HWND list);

// The messages the settings, controls and audio windows answer alike: OK
// runs on_ok, Cancel, Escape and the close box destroy the window, and its
// destruction clears `handle`. Everything else goes to DefWindowProcW.
LRESULT ToolWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, HWND& handle,
                          LRESULT (*on_create)(HWND), void (*on_ok)(HWND));
