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

// A modeless tool window owned by `owner`: a caption with the close box, no
// sizing border, a fixed outer size at a place the system chooses.
HWND CreateToolWindow(HWND owner, const wchar_t* window_class, const wchar_t* title, int width, int height);

// The selected entry of a drop-down list, as the unsigned value that tests
// against a list's size (no selection is far out of range).
unsigned SelectedEntry(HWND list);

// The messages the settings, controls and audio windows answer alike: OK
// runs on_ok, Cancel, Escape and the close box destroy the window, and its
// destruction clears `handle`. Everything else goes to DefWindowProcW.
LRESULT ToolWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, HWND& handle,
                          LRESULT (*on_create)(HWND), void (*on_ok)(HWND));
