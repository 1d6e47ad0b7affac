// The real program on a virtual desktop: started with the ROM in its Rom
// folder and Auto-Run set, it shows the running game in its window; on a
// first start it shows the welcome window once; and it ends with exit code 0
// when the launcher is closed.
#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "support/test_folder.h"

namespace {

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
    picture.Width = client.right;
    picture.Height = client.bottom;
    if (picture.Width <= 0 || picture.Height <= 0) return picture;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = picture.Width;
    info.bmiHeader.biHeight = -picture.Height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, picture.Width, picture.Height, screen, origin.x, origin.y, SRCCOPY);
    GdiFlush();
    const auto* words = static_cast<const uint32_t*>(bits);
    picture.Pixels.assign(words, words + picture.Width * picture.Height);
    for (uint32_t& p : picture.Pixels) p &= 0xFFFFFF;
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
        if (colours.size() < 64) colours.insert(p);
    }
    return lit * 2 > picture.Pixels.size() && colours.size() >= 6;
}

struct FoundWindow {
    DWORD process;
    const wchar_t* window_class;
    HWND window;
};

BOOL CALLBACK FindByClass(HWND window, LPARAM param) {
    auto* found = reinterpret_cast<FoundWindow*>(param);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (process == found->process && lstrcmpW(name, found->window_class) == 0) {
        found->window = window;
        return FALSE;
    }
    return TRUE;
}

std::wstring Title(HWND window) {
    wchar_t title[64] = {};
    GetWindowTextW(window, title, 64);
    return title;
}

// Polls `done` every 100 ms for up to `seconds`. The bounds below are far
// past what a run takes, so a machine busy with other work does not fail it.
template <typename F>
bool WaitFor(F done, int seconds) {
    for (int i = 0; i < seconds * 10; ++i) {
        if (done()) return true;
        Sleep(100);
    }
    return done();
}

class Program : public testing::Test {
protected:
    void SetUp() override {
        exe_ = folder_ / L"Korvex.exe";
        ASSERT_TRUE(CopyFileW(L"" KVX_PROGRAM, exe_.c_str(), FALSE));
    }
    void TearDown() override { EndProcess(); }

    void Start() {
        EndProcess();
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        std::wstring command = L"\"" + exe_ + L"\"";
        ASSERT_TRUE(CreateProcessW(exe_.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   folder_.Path().c_str(), &startup, &process_));
    }
    void EndProcess() {
        if (!process_.hProcess) return;
        if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process_.hProcess, 9);
        WaitForSingleObject(process_.hProcess, 10000);
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
        process_ = PROCESS_INFORMATION{};
    }
    // The process's first top-level window of the class, or null.
    HWND FindOwnWindow(const wchar_t* window_class) {
        FoundWindow found{process_.dwProcessId, window_class, nullptr};
        EnumWindows(FindByClass, reinterpret_cast<LPARAM>(&found));
        return found.window;
    }
    // Closes the launcher and gives the program's exit code.
    DWORD CloseLauncher(HWND launcher) {
        PostMessageW(launcher, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(process_.hProcess, 60000) != WAIT_OBJECT_0) return 99;
        DWORD code = 99;
        GetExitCodeProcess(process_.hProcess, &code);
        return code;
    }

    TestFolder folder_;
    std::wstring exe_;
    PROCESS_INFORMATION process_{};
};

TEST_F(Program, RunsTheGameInItsWindowAndEndsCleanly) {
    ASSERT_TRUE(CreateDirectoryW((folder_ / L"Rom").c_str(), nullptr));
    ASSERT_TRUE(CopyFileW(L"" KVX_TEST_ROM, (folder_ / L"Rom\\Korvex (USA).nes").c_str(), FALSE));
    // No welcome window, straight into the game; silent, as the desktop
    // has no sound device.
    ASSERT_TRUE(WriteFileText(folder_ / L"settings.ini",
                              "[General]\r\nSettingsVersion=2\r\nWelcomeShown=1\r\nAutoRunOnLoad=1\r\n"
                              "[Audio]\r\nEnabled=0\r\n"));
    Start();
    HWND launcher = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        launcher = FindOwnWindow(L"KVXModernLauncher");
        return launcher && Title(launcher) == L"Korvex (NES)";
    }, 60)) << "the launcher entered the game view";
    HWND live = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (live = FindWindowExW(launcher, nullptr, L"KVXModernLiveWindow", nullptr)); }, 30));

    Picture first;
    ASSERT_TRUE(WaitFor([&] { return ShowsAGamePicture(first = ReadScreen(live)); }, 60))
        << "the game's picture is on the screen";
    RECT client{};
    GetClientRect(launcher, &client);
    EXPECT_EQ(first.Width, client.right) << "the game fills the launcher";
    EXPECT_TRUE(WaitFor([&] { return ReadScreen(live).Pixels != first.Pixels; }, 30)) << "frames keep coming";

    EXPECT_EQ(CloseLauncher(launcher), 0u);
}

TEST_F(Program, AFirstStartShowsTheWelcomeOnceAndAutoRunNeedsARom) {
    // Auto-Run set, but no ROM anywhere: nothing may start.
    const std::wstring ini = folder_ / L"settings.ini";
    ASSERT_TRUE(WriteFileText(ini, "[General]\r\nSettingsVersion=2\r\nAutoRunOnLoad=1\r\n[Audio]\r\nEnabled=0\r\n"));
    Start();
    HWND welcome = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (welcome = FindOwnWindow(L"KVXInformationWindow")); }, 60))
        << "the welcome window opened";
    EXPECT_EQ(GetPrivateProfileIntW(L"General", L"WelcomeShown", -1, ini.c_str()), 1)
        << "saved while the welcome window is open";
    HWND launcher = FindOwnWindow(L"KVXModernLauncher");
    ASSERT_NE(launcher, nullptr);
    EXPECT_TRUE(DirectoryExists(folder_ / L"Rom")) << "made at start-up";
    Sleep(1000);  // a posted Run would have been carried out by now
    EXPECT_EQ(Title(launcher), L"Launcher");
    EXPECT_EQ(FindWindowExW(launcher, nullptr, L"KVXModernLiveWindow", nullptr), nullptr);
    wchar_t caption[32] = {};
    GetWindowTextW(GetDlgItem(launcher, 200), caption, 32);
    EXPECT_STREQ(caption, L"&Browse");
    EXPECT_EQ(CloseLauncher(launcher), 0u);

    Start();
    ASSERT_TRUE(WaitFor([&] { return (launcher = FindOwnWindow(L"KVXModernLauncher")) != nullptr; }, 60));
    Sleep(1000);
    EXPECT_EQ(FindOwnWindow(L"KVXInformationWindow"), nullptr) << "the next start shows no welcome";
    EXPECT_EQ(CloseLauncher(launcher), 0u);
}

}  // namespace
