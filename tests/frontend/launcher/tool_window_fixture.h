// A launcher stand-in owner window, CurrentSettings at their defaults and
// settings.ini in a scratch folder, for driving the tool windows by messages.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_folder.h"

// One child control as the window's tables give it.
struct ExpectedControl {
    const wchar_t* Class;
    const wchar_t* Caption;
    DWORD Style;  // bits that must be set
    int Id;
    RECT Box;  // x, y, width, height in client coordinates; height 0: not checked
};

class ToolWindowTest : public testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // Children in creation order.
    static std::vector<HWND> Children(HWND window);
    static std::wstring TextOf(HWND window);
    static std::wstring ClassOf(HWND window);
    // Checks every child against the table, in order.
    static void ExpectControls(HWND window, const std::vector<ExpectedControl>& expected);
    // Checks the tool-window frame: class, title, outer size, owner, styles.
    void ExpectToolFrame(HWND window, const wchar_t* window_class, const wchar_t* title, int width, int height) const;
    // Controls reached by Tab from the first tab stop, in order.
    static std::vector<HWND> TabOrder(HWND window);
    static void Click(HWND window, int id);
    static void Key(HWND window, WPARAM key);
    static std::wstring ListEntry(HWND list, int index);
    static int Selection(HWND list);
    static bool Checked(HWND check);
    static void SetChecked(HWND check, bool on);
    int IniInt(const wchar_t* section, const wchar_t* key, int fallback = -12345) const;
    bool IniExists() const;

    TestFolder folder;
    HWND owner = nullptr;
};
