// The real program on a virtual desktop: started with the ROM in its Rom
// folder and Auto-Run set, it shows the running game in its window, and it
// ends with exit code 0 when the launcher is closed.
#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "support/test_folder.h"

namespace {

// A capture of a client area. Pixels holds Width * Height entries in row order, and it stays empty
// when either size is zero or below.
struct Picture {
    int Width = 0;
    int Height = 0;
    std::vector<uint32_t> Pixels;  // 0x00RRGGBB, rows from the top
};

// What the screen shows inside the window's client area.
Picture ReadScreen(HWND window) {
    Picture picture;
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    // GetClientRect always reports left and top as 0, so right and bottom are the client width and
    // height.
    picture.Width = client.right;
    picture.Height = client.bottom;
    // A window that is minimised or not yet laid out gives an empty Pixels, which
    // ShowsAGamePicture rejects.
    if (picture.Width <= 0 || picture.Height <= 0) return picture;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = picture.Width;
    // A negative height asks for a top-down bitmap, so word 0 is the top-left pixel, as the Pixels
    // comment says.
    info.bmiHeader.biHeight = -picture.Height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // The copy is taken from the screen, not from the window, so it holds whatever is actually
    // shown at the window's position, including anything lying on top of it.
    BitBlt(memory, 0, 0, picture.Width, picture.Height, screen, origin.x, origin.y, SRCCOPY);
    // The blit may still sit in GDI's batch, so it is flushed before the section's bits are read
    // directly.
    GdiFlush();
    const auto* words = static_cast<const uint32_t*>(bits);
    picture.Pixels.assign(words, words + picture.Width * picture.Height);
    // The top byte of each 32-bit word is not part of the colour, so it is masked off and later
    // comparisons look at RGB only.
    for (uint32_t& p : picture.Pixels) p &= 0xFFFFFF;
    // The original bitmap goes back into the memory DC before the section is deleted.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return picture;
}

// The game's picture is there: mostly not black, with the colours of a scene.
bool ShowsAGamePicture(const Picture& picture) {
    if (picture.Pixels.empty()) return false;
    size_t lit = 0;
    std::set<uint32_t> colours;
    for (uint32_t p : picture.Pixels) {
        if (p != 0) ++lit;
        // The set stops growing at 64 colours, since only six are needed, and this keeps large
        // captures cheap.
        if (colours.size() < 64) colours.insert(p);
    }
    // More than half the pixels must be non-black. For a 256 x 240 area that means at least 30721
    // of the 61440 pixels, and there must be at least 6 distinct colours.
    return lit * 2 > picture.Pixels.size() && colours.size() >= 6;
}

// process is the input to FindLauncher and window is its output; window stays null when nothing
// matches.
struct FoundWindow {
    DWORD process;
    HWND window;
};

// Returning FALSE stops EnumWindows at the first matching top-level window of the process; TRUE
// keeps the enumeration going.
BOOL CALLBACK FindLauncher(HWND window, LPARAM param) {
    auto* found = reinterpret_cast<FoundWindow*>(param);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (process == found->process && lstrcmpW(name, L"KVXModernLauncher") == 0) {
        found->window = window;
        return FALSE;
    }
    return TRUE;
}

// Titles longer than 63 characters come back truncated.
std::wstring Title(HWND window) {
    wchar_t title[64] = {};
    GetWindowTextW(window, title, 64);
    return title;
}

// Polls `done` every 100 ms for up to `seconds`.
template <typename F>
bool WaitFor(F done, int seconds) {
    // With seconds = 30 there are 300 checks 100 ms apart and then one last check, so a condition
    // that becomes true during the final sleep still counts.
    for (int i = 0; i < seconds * 10; ++i) {
        if (done()) return true;
        Sleep(100);
    }
    return done();
}

class Program : public testing::Test {
protected:
    void SetUp() override {
        // The program and its Rom folder sit in the fresh test folder, which is also the working
        // directory passed to CreateProcessW below.
        const std::wstring exe = folder_ / L"Korvex.exe";
        // Putting the empty wide literal in front of the macro's string literal makes the whole
        // path a wide string.
        ASSERT_TRUE(CopyFileW(L"" KVX_PROGRAM, exe.c_str(), FALSE));
        ASSERT_TRUE(CreateDirectoryW((folder_ / L"Rom").c_str(), nullptr));
        // The ROM gets the exact name that discovery tries first.
        ASSERT_TRUE(CopyFileW(L"" KVX_TEST_ROM, (folder_ / L"Rom\\Korvex (USA).nes").c_str(), FALSE));
        // No welcome window, straight into the game; silent, as the desktop
        // has no sound device.
        ASSERT_TRUE(WriteFileText(folder_ / L"settings.ini",
                                  "[General]\r\nSettingsVersion=2\r\nWelcomeShown=1\r\nAutoRunOnLoad=1\r\n"
                                  "[Audio]\r\nEnabled=0\r\n"));
        STARTUPINFOW startup{sizeof startup};
        // The path is quoted in case it contains spaces. CreateProcessW may write into the command
        // line, so a writable buffer is passed rather than a literal.
        std::wstring command = L"\"" + exe + L"\"";
        ASSERT_TRUE(CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   folder_.Path().c_str(), &startup, &process_));
    }
    // If a test stopped early the program is still running, so it is ended with code 9 and awaited
    // for up to 10 s before its handles are closed.
    void TearDown() override {
        if (process_.hProcess) {
            if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process_.hProcess, 9);
            WaitForSingleObject(process_.hProcess, 10000);
            CloseHandle(process_.hThread);
            CloseHandle(process_.hProcess);
        }
    }

    TestFolder folder_;
    // It starts zeroed so that TearDown can tell whether a process was ever started.
    PROCESS_INFORMATION process_{};
};

TEST_F(Program, RunsTheGameInItsWindowAndEndsCleanly) {
    FoundWindow found{process_.dwProcessId, nullptr};
    ASSERT_TRUE(WaitFor([&] {
        // The result is cleared on every poll so a window found earlier and since destroyed is not
        // reused.
        found.window = nullptr;
        EnumWindows(FindLauncher, reinterpret_cast<LPARAM>(&found));
        // The launcher window exists before the game view does; the title changing is what marks
        // the game view.
        return found.window && Title(found.window) == L"Korvex (NES)";
    }, 30)) << "the launcher entered the game view";
    HWND live = nullptr;
    // When a parent is given, FindWindowExW searches only that window's direct children.
    ASSERT_TRUE(WaitFor([&] { return (live = FindWindowExW(found.window, nullptr, L"KVXModernLiveWindow", nullptr)); }, 10));

    Picture first;
    // first keeps the last capture taken, which is the one that passed the check.
    ASSERT_TRUE(WaitFor([&] { return ShowsAGamePicture(first = ReadScreen(live)); }, 15))
        << "the game's picture is on the screen";
    RECT client{};
    GetClientRect(found.window, &client);
    EXPECT_EQ(first.Width, client.right) << "the game fills the launcher";
    EXPECT_TRUE(WaitFor([&] { return ReadScreen(live).Pixels != first.Pixels; }, 10)) << "frames keep coming";

    // WM_CLOSE is posted, not sent, so this thread does not block; the wait of up to 20 s below
    // then observes the exit.
    PostMessageW(found.window, WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(process_.hProcess, 20000), WAIT_OBJECT_0);
    // The preset 99 keeps a failed GetExitCodeProcess from reading as success.
    DWORD code = 99;
    GetExitCodeProcess(process_.hProcess, &code);
    EXPECT_EQ(code, 0u);
}

}  // namespace
