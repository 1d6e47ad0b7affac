// The information window: its two texts, opening and raising, the layout of
// its two controls, and every way of closing it.
#include "launcher/information_window.h"

#include <string>
#include <vector>

#include "launcher/globals.h"
#include "launcher/tool_window_fixture.h"

namespace {

// Joins the lines with CR LF between them and none after the last, so {L"a", L"", L"b"} gives
// L"a\r\n\r\nb"; a multiline edit control breaks lines only on CR LF, which is why the expected
// texts are built this way.
std::wstring Lines(const std::vector<std::wstring>& lines) {
    std::wstring text;
    for (size_t i = 0; i < lines.size(); ++i) text += (i ? L"\r\n" : L"") + lines[i];
    return text;
}

// Expected welcome guide, compared character for character with WelcomeGuideText; any change to
// its wording, order or blank lines has to be repeated here.
const std::wstring kWelcome = Lines({
    L"Welcome to Korvex (NES) Static Recomp 1.2.0",
    L"",
    L"Frontend shortcuts",
    L"Escape - Switch between the game and Launcher",
    L"F1 - Welcome and shortcut guide",
    L"F2 - Save snapshot",
    L"F3 - Load snapshot",
    L"F4 - Settings",
    L"F5 - Controls",
    L"F6 - Audio settings",
    L"F7 - Run the selected ROM",
    L"F8 - Capture the complete game window",
    L"",
    L"ROM title: Korvex",
    L"Region: USA",
    L"File type: .nes",
    L"Place the ROM in the Rom folder or select Browse ROM.",
});

// Expected about text, compared in full with AboutText in the same way.
const std::wstring kAbout = Lines({
    L"F1 - Welcome and shortcut guide",
    L"",
    L"Korvex NES Static Recompilation",
    L"",
    L"Title: Korvex",
    L"Region: USA",
    L"File type: .nes",
});

// InformationWindow is a single global that holds whichever window is open, so the helpers look it
// up on every call instead of caching a handle that a close or a replacement would leave stale.
class InformationWindowTest : public ToolWindowTest {
protected:
    // Opens the about text at 520 by 320; ControlsFillTheClientArea checks the frame against the
    // same numbers.
    void OpenAbout() { ShowInformationWindow(owner, L"About Korvex", AboutText, 520, 320); }
    // Finds the first EDIT child, which is enough because the window is checked to hold exactly
    // two children, only one of them an edit control.
    static HWND TextControl() { return FindWindowExW(InformationWindow, nullptr, L"EDIT", nullptr); }
    static HWND CloseButton() { return GetDlgItem(InformationWindow, 1); }
    // GetWindowRect gives screen coordinates; mapping from the desktop (nullptr) into the parent
    // converts both corners, since a RECT is laid out as two POINTs, giving the child's place in
    // the parent's client area.
    static RECT ChildBox(HWND child) {
        RECT box{};
        GetWindowRect(child, &box);
        MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&box), 2);
        return box;
    }
};

TEST_F(InformationWindowTest, TextsAreTheGuideAndAbout) {
    EXPECT_EQ(std::wstring(WelcomeGuideText), kWelcome);
    EXPECT_EQ(std::wstring(AboutText), kAbout);
}

TEST_F(InformationWindowTest, WelcomeOpensWithItsTitleSizeAndText) {
    ShowWelcome(owner);
    HWND window = InformationWindow;
    ExpectToolFrame(window, L"KVXInformationWindow", L"Welcome to Korvex (NES)", 620, 560);
    EXPECT_TRUE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);
    const std::vector<HWND> children = Children(window);
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0], TextControl());
    EXPECT_EQ(children[1], CloseButton());
    EXPECT_EQ(TextOf(TextControl()), kWelcome);
    EXPECT_EQ(TextOf(CloseButton()), L"&Close");
    // The text control has ID 0, so GetDlgItem with ID 1 can only ever find the Close button.
    EXPECT_EQ(GetDlgCtrlID(TextControl()), 0);

    const DWORD text_style = DWORD(GetWindowLongW(TextControl(), GWL_STYLE));
    // Read-only, multiline and vertically scrolled; WS_HSCROLL and ES_AUTOHSCROLL must stay off so
    // that long lines wrap instead of scrolling sideways.
    const DWORD want = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | ES_READONLY | ES_AUTOVSCROLL | ES_MULTILINE;
    EXPECT_EQ(text_style & want, want);
    EXPECT_EQ(text_style & (WS_HSCROLL | ES_AUTOHSCROLL), 0u);
    EXPECT_TRUE(GetWindowLongW(TextControl(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    const DWORD close_style = DWORD(GetWindowLongW(CloseButton(), GWL_STYLE));
    EXPECT_EQ(close_style & (WS_TABSTOP | BS_DEFPUSHBUTTON), DWORD(WS_TABSTOP | BS_DEFPUSHBUTTON));
    const HGDIOBJ font = GetStockObject(DEFAULT_GUI_FONT);
    EXPECT_EQ(HGDIOBJ(SendMessageW(TextControl(), WM_GETFONT, 0, 0)), font);
    EXPECT_EQ(HGDIOBJ(SendMessageW(CloseButton(), WM_GETFONT, 0, 0)), font);
    // Focus starts on Close, not in the text.
    EXPECT_EQ(GetFocus(), CloseButton());
}

// Margins of 16 around the text, and a 100 by 32 button centred 44 from the bottom. For a client
// 500 by 300: text 468 by 228 ending at 244, a 12 pixel gap, button from 200 to 300 across and 256
// to 288 down, leaving 12 below.
TEST_F(InformationWindowTest, ControlsFillTheClientArea) {
    OpenAbout();
    ExpectToolFrame(InformationWindow, L"KVXInformationWindow", L"About Korvex", 520, 320);
    RECT client{};
    GetClientRect(InformationWindow, &client);
    const int w = client.right;
    const int h = client.bottom;
    const RECT text = ChildBox(TextControl());
    EXPECT_EQ(text.left, 16);
    EXPECT_EQ(text.top, 16);
    EXPECT_EQ(text.right - text.left, w - 32);
    EXPECT_EQ(text.bottom - text.top, h - 72);
    const RECT close = ChildBox(CloseButton());
    EXPECT_EQ(close.left, (w - 100) / 2);
    EXPECT_EQ(close.top, h - 44);
    EXPECT_EQ(close.right - close.left, 100);
    EXPECT_EQ(close.bottom - close.top, 32);
}

// With a client narrower than the button, (w - 100) / 2 would be negative and is clamped to 0, and
// every text side is kept at least 1; a client 20 wide gives a text width of 1, one 44 wide gives
// 12.
TEST_F(InformationWindowTest, NarrowClientPutsCloseAtTheLeftAndKeepsTheTextOnePixel) {
    OpenAbout();
    // Past the system's minimum tracking size, which the user could not go below.
    SetWindowPos(InformationWindow, nullptr, 0, 0, 60, 40, SWP_NOMOVE | SWP_NOZORDER | SWP_NOSENDCHANGING);
    RECT client{};
    GetClientRect(InformationWindow, &client);
    ASSERT_LT(client.right, 100);
    const RECT text = ChildBox(TextControl());
    EXPECT_EQ(text.right - text.left, client.right - 32 > 1 ? client.right - 32 : 1);
    EXPECT_EQ(text.bottom - text.top, 1);
    const RECT close = ChildBox(CloseButton());
    EXPECT_EQ(close.left, 0);
    EXPECT_EQ(close.top, client.bottom - 44 > 0 ? client.bottom - 44 : 0);
}

TEST_F(InformationWindowTest, AboutWhileAWindowIsOpenRaisesItUnchanged) {
    struct Case {
        bool welcome;
        const wchar_t* title;
        const std::wstring& text;
    };
    for (const Case& c : {Case{true, L"Welcome to Korvex (NES)", kWelcome}, Case{false, L"About Korvex", kAbout}}) {
        SCOPED_TRACE(c.title);
        if (c.welcome) ShowWelcome(owner);
        else OpenAbout();
        HWND open = InformationWindow;
        // Handing the foreground to the owner first makes the later GetForegroundWindow check
        // prove that the second request brought the open window back.
        SetForegroundWindow(owner);
        OpenAbout();
        EXPECT_EQ(InformationWindow, open);
        EXPECT_EQ(TextOf(open), c.title);
        EXPECT_EQ(TextOf(TextControl()), c.text);
        EXPECT_EQ(Children(open).size(), 2u);
        EXPECT_EQ(GetForegroundWindow(), open);
        // Destroyed directly so that the next case starts with no window open.
        DestroyWindow(open);
    }
}

// Unlike About, Welcome does not raise an open window: it destroys it and builds a new one.
TEST_F(InformationWindowTest, WelcomeReplacesAnOpenWindow) {
    OpenAbout();
    HWND about = InformationWindow;
    ShowWelcome(owner);
    EXPECT_FALSE(IsWindow(about));
    ASSERT_NE(InformationWindow, nullptr);
    EXPECT_EQ(TextOf(InformationWindow), L"Welcome to Korvex (NES)");
    EXPECT_EQ(TextOf(TextControl()), kWelcome);

    // The fresh window shows its text from the top again.
    HWND first = InformationWindow;
    // At 200 pixels tall the guide has more lines than the text control shows, so scrolling by 6
    // really moves the first visible line and the check after the reopen means something.
    SetWindowPos(first, nullptr, 0, 0, 620, 200, SWP_NOMOVE | SWP_NOZORDER);
    SendMessageW(TextControl(), EM_LINESCROLL, 0, 6);
    ASSERT_GT(SendMessageW(TextControl(), EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    ShowWelcome(owner);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_NE(InformationWindow, nullptr);
    EXPECT_EQ(SendMessageW(TextControl(), EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

// The Close button, Escape reaching the window, and the close box.
class InformationWindowClose : public InformationWindowTest, public testing::WithParamInterface<int> {};

// Parameter 0 clicks command 1 (Close), 1 sends Escape, 2 sends WM_CLOSE as the close box does;
// each has to destroy the window, clear the global and hand activation back to the owner.
TEST_P(InformationWindowClose, DestroysClearsAndActivatesTheOwner) {
    ShowWelcome(owner);
    HWND window = InformationWindow;
    switch (GetParam()) {
    case 0: Click(window, 1); break;
    case 1: Key(window, VK_ESCAPE); break;
    case 2: SendMessageW(window, WM_CLOSE, 0, 0); break;
    }
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(InformationWindow, nullptr);
    EXPECT_EQ(GetForegroundWindow(), owner);
    // The next request opens a new one.
    OpenAbout();
    EXPECT_NE(InformationWindow, nullptr);
}

INSTANTIATE_TEST_SUITE_P(CloseEscapeCloseBox, InformationWindowClose, testing::Values(0, 1, 2));

// Enter and command 2 are neither Close nor Escape, so the same window must still be the one
// recorded.
TEST_F(InformationWindowTest, OtherKeysAndCommandsLeaveItOpen) {
    OpenAbout();
    HWND window = InformationWindow;
    Key(window, VK_RETURN);
    Click(window, 2);
    EXPECT_EQ(InformationWindow, window);
}

// The window is owned, so destroying the owner destroys it too, and the global must be cleared on
// that path as well.
TEST_F(InformationWindowTest, GoesWithItsOwner) {
    ShowWelcome(owner);
    HWND window = InformationWindow;
    DestroyWindow(owner);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(InformationWindow, nullptr);
}

}  // namespace
