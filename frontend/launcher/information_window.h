// The information window: one read-only text above a Close button, owned by
// the launcher; the welcome and shortcut guide or the About text.
#pragma once

#include <windows.h>

// The two texts the window shows; lines joined with CR LF.
extern const wchar_t WelcomeGuideText[];
extern const wchar_t AboutText[];

// One record per window, kept in its user data and freed with it. The text
// is a constant of the program: not copied, not owned.
struct InformationWindowData {
    HWND TextControl;
    HWND CloseButton;
    HWND Owner;
    const wchar_t* Text;
};

// Opens a new information window of the given outer size, or shows and
// raises the open one (which keeps its own title and text).
void ShowInformationWindow(HWND owner, const wchar_t* title, const wchar_t* text, int width, int height);
// Closes an open information window and opens the welcome guide afresh.
void ShowWelcome(HWND owner);
LRESULT CALLBACK InformationWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
