// A launcher window made as start-up makes it, over the real core, with the
// tool windows' stand-ins and settings.ini in a scratch folder.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "support/message_box_watcher.h"
#include "support/test_folder.h"

class LauncherTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    LRESULT Command(int command);
    LRESULT KeyDown(WPARAM key, LPARAM flags = 0);
    std::wstring Text(HWND control) const;
    UINT MenuState(int command) const;
    void SelectRom();

    TestFolder folder_;
    MessageBoxWatcher boxes_;
    HWND launcher_ = nullptr;
};
