/*
 * Sets up each tool-window test with default settings, an ini path and a ROM folder inside a
 * scratch folder, and a visible top-level owner window whose procedure only defers to
 * DefWindowProcW; TearDown destroys the four tool windows and then the owner. The static helpers
 * read a created window back through plain Win32 calls (children, text, class, styles, rectangles
 * and tab order), so tests can compare real window state against tables of ExpectedControl. Click
 * and Key drive a window with the messages a user's action would send. IniInt and IniExists read
 * what the code under test wrote to settings.ini.
 */
#include "launcher/tool_window_fixture.h"

#include "launcher/globals.h"
#include "settings/launcher_settings.h"

namespace {

constexpr wchar_t kOwnerClass[] = L"KVXTestLauncher";

LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

void ToolWindowTest::SetUp() {
    AppInstance = GetModuleHandleW(nullptr);
    DefaultSettings(&CurrentSettings);
    SettingsIniPath = folder / L"settings.ini";
    RomFolderPath = folder / L"Rom";
    WNDCLASSW owner_class{};
    owner_class.lpfnWndProc = OwnerProc;
    owner_class.hInstance = AppInstance;
    owner_class.lpszClassName = kOwnerClass;
    RegisterClassW(&owner_class);
    owner = CreateWindowExW(0, kOwnerClass, L"Launcher", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 900, 600, nullptr,
                            nullptr, AppInstance, nullptr);
    ASSERT_NE(owner, nullptr);
}

void ToolWindowTest::TearDown() {
    // Each still-open tool window is destroyed before the owner, and the expectations below
    // require that destroying a window resets its global handle to null.
    for (HWND window : {InformationWindow, SettingsWindow, AudioWindow, BindingsWindow})
        if (window) DestroyWindow(window);
    DestroyWindow(owner);
    EXPECT_EQ(InformationWindow, nullptr);
    EXPECT_EQ(SettingsWindow, nullptr);
    EXPECT_EQ(AudioWindow, nullptr);
    EXPECT_EQ(BindingsWindow, nullptr);
}

std::vector<HWND> ToolWindowTest::Children(HWND window) {
    std::vector<HWND> children;
    // Z order from the top is creation order for controls that were never
    // moved in Z.
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

std::wstring ToolWindowTest::TextOf(HWND window) {
    const int length = GetWindowTextLengthW(window);
    // The extra character is room for the terminator; the resize keeps only the characters
    // GetWindowTextW reports copying, so a text that shrank in between leaves no trailing nulls.
    std::wstring text(size_t(length) + 1, L'\0');
    text.resize(size_t(GetWindowTextW(window, text.data(), length + 1)));
    return text;
}

std::wstring ToolWindowTest::ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

void ToolWindowTest::ExpectControls(HWND window, const std::vector<ExpectedControl>& expected) {
    const std::vector<HWND> children = Children(window);
    ASSERT_EQ(children.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "control " << i);
        const ExpectedControl& want = expected[i];
        HWND child = children[i];
        EXPECT_EQ(_wcsicmp(ClassOf(child).c_str(), want.Class), 0) << ClassOf(child);
        // Combo boxes are not compared by caption; every other control must match its caption
        // exactly.
        if (_wcsicmp(want.Class, L"COMBOBOX") != 0) {
            EXPECT_EQ(TextOf(child), want.Caption);
        }
        const DWORD style = DWORD(GetWindowLongW(child, GWL_STYLE));
        EXPECT_EQ(style & want.Style, want.Style) << std::hex << style;
        EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE), DWORD(WS_CHILD | WS_VISIBLE));
        // No extended style is allowed except WS_EX_NOPARENTNOTIFY.
        EXPECT_EQ(GetWindowLongW(child, GWL_EXSTYLE) & ~WS_EX_NOPARENTNOTIFY, 0);
        EXPECT_EQ(GetDlgCtrlID(child), want.Id);
        RECT box{};
        GetWindowRect(child, &box);
        // The screen rectangle becomes client coordinates of the parent, and Box keeps width and
        // height in right and bottom, so Box{10, 20, 120, 0} checks left 10, top 20 and width 120,
        // and skips the height.
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&box), 2);
        EXPECT_EQ(box.left, want.Box.left);
        EXPECT_EQ(box.top, want.Box.top);
        EXPECT_EQ(box.right - box.left, want.Box.right);
        if (want.Box.bottom) {
            EXPECT_EQ(box.bottom - box.top, want.Box.bottom);
        }
    }
}

void ToolWindowTest::ExpectToolFrame(HWND window, const wchar_t* window_class, const wchar_t* title, int width,
                                     int height) const {
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(ClassOf(window), window_class);
    EXPECT_EQ(TextOf(window), title);
    RECT box{};
    GetWindowRect(window, &box);
    // GetWindowRect gives the outer size, with caption and borders included.
    EXPECT_EQ(box.right - box.left, width);
    EXPECT_EQ(box.bottom - box.top, height);
    EXPECT_EQ(GetWindow(window, GW_OWNER), owner);
    const DWORD style = DWORD(GetWindowLongW(window, GWL_STYLE));
    EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU | WS_VISIBLE), DWORD(WS_CAPTION | WS_SYSMENU | WS_VISIBLE));
    EXPECT_EQ(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CHILD), 0u);
    EXPECT_TRUE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_CONTROLPARENT);
}

std::vector<HWND> ToolWindowTest::TabOrder(HWND window) {
    std::vector<HWND> order;
    HWND first = GetNextDlgTabItem(window, nullptr, FALSE);
    for (HWND item = first; item;) {
        order.push_back(item);
        item = GetNextDlgTabItem(window, item, FALSE);
        // GetNextDlgTabItem wraps back to the first stop, which ends the walk; the cap of 64 ends
        // a walk that never returns to the first stop.
        if (item == first || order.size() > 64) break;
    }
    return order;
}

// A zero lParam means no control handle comes with the notification.
void ToolWindowTest::Click(HWND window, int id) { SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

// An lParam of 1 gives a repeat count of one.
void ToolWindowTest::Key(HWND window, WPARAM key) { SendMessageW(window, WM_KEYDOWN, key, 1); }

std::wstring ToolWindowTest::ListEntry(HWND list, int index) {
    const LRESULT length = SendMessageW(list, CB_GETLBTEXTLEN, WPARAM(index), 0);
    // CB_GETLBTEXTLEN returns CB_ERR (-1) for an index that is out of range.
    if (length < 0) return L"<none>";
    std::wstring text(size_t(length) + 1, L'\0');
    SendMessageW(list, CB_GETLBTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(size_t(length));
    return text;
}

int ToolWindowTest::Selection(HWND list) { return int(SendMessageW(list, CB_GETCURSEL, 0, 0)); }

bool ToolWindowTest::Checked(HWND check) { return SendMessageW(check, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void ToolWindowTest::SetChecked(HWND check, bool on) {
    SendMessageW(check, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

int ToolWindowTest::IniInt(const wchar_t* section, const wchar_t* key, int fallback) const {
    // A missing file or key yields the fallback, and the cast back to int restores the negative
    // default -12345 from the unsigned result.
    return int(GetPrivateProfileIntW(section, key, fallback, SettingsIniPath.c_str()));
}

bool ToolWindowTest::IniExists() const { return FileExists(SettingsIniPath); }
