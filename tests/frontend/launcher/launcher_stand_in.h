// Stands in for the launcher window's status line and state refresh, which
// the tool windows call: records what they were asked to do.
#pragma once

#include <string>
#include <vector>

struct LauncherCallLog {
    std::vector<std::wstring> StatusTexts;
    int StateUpdates = 0;
};

extern LauncherCallLog LauncherCalls;
