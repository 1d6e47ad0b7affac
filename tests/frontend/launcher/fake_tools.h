// Stand-ins for the tool windows, the quick snapshot and the screenshot, so
// the launcher's tests see which of them it called and with what.
#pragma once

#include <windows.h>

#include <string>

struct FakeToolsState {
    int welcome = 0;
    int information = 0;
    std::wstring information_title;
    int settings = 0;
    int audio = 0;
    int bindings = 0;
    HWND owner = nullptr;
    bool capture_active = false;
    bool request_result = false;
    int saves = 0, loads = 0, screenshots = 0;
};

extern FakeToolsState FakeTools;
