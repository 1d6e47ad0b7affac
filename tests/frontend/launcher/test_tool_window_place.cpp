// Where the tool windows open: over the launcher that owns them, and inside
// the work area of its screen.
#include <windows.h>

#include <string>

#include "launcher/audio_window.h"
#include "launcher/controls_window.h"
#include "launcher/globals.h"
#include "launcher/information_window.h"
#include "launcher/settings_window.h"
#include "launcher/tool_window_fixture.h"

namespace {

// handle points at the global that open fills in; width and height are the expected outer size.
struct ToolWindowCase {
    const char* name;
    void (*open)(HWND owner);
    HWND* handle;
    int width, height;
};

// gtest prints a failing parameter by its name instead of dumping its bytes.
void PrintTo(const ToolWindowCase& c, std::ostream* out) { *out << c.name; }

// Gives the About window the same open signature as the other cases.
void OpenAbout(HWND owner) { ShowInformationWindow(owner, L"About Korvex", AboutText, 520, 320); }

class ToolWindowPlacement : public ToolWindowTest, public testing::WithParamInterface<ToolWindowCase> {
protected:
    RECT OpenOver(int x, int y) {
        // The owner becomes 900 x 600 at (x, y); box stays all zero if no window opened.
        MoveWindow(owner, x, y, 900, 600, FALSE);
        GetParam().open(owner);
        RECT box{};
        EXPECT_NE(*GetParam().handle, nullptr);
        if (*GetParam().handle) GetWindowRect(*GetParam().handle, &box);
        return box;
    }

    static RECT WorkArea() {
        RECT area{};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
        return area;
    }
};

TEST_P(ToolWindowPlacement, OpensCentredOverItsOwner) {
    const RECT box = OpenOver(60, 40);
    EXPECT_EQ(box.right - box.left, GetParam().width);
    EXPECT_EQ(box.bottom - box.top, GetParam().height);
    // The owner's centre is (x + 450, y + 300); the margin of 1 covers halving odd sums.
    EXPECT_NEAR((box.left + box.right) / 2, 60 + 450, 1);
    EXPECT_NEAR((box.top + box.bottom) / 2, 40 + 300, 1);
}

TEST_P(ToolWindowPlacement, StaysInsideTheWorkAreaWhenItsOwnerReachesPastIt) {
    const RECT area = WorkArea();
    ASSERT_GT(area.right - area.left, GetParam().width);
    ASSERT_GT(area.bottom - area.top, GetParam().height);
    // The owner's centre lands at right + 150 and bottom + 100, so a window simply centred on it
    // would cross the edges and must be moved back inside.
    const RECT box = OpenOver(area.right - 300, area.bottom - 200);
    EXPECT_GE(box.left, area.left);
    EXPECT_GE(box.top, area.top);
    EXPECT_LE(box.right, area.right);
    EXPECT_LE(box.bottom, area.bottom);
}

// The lambda names each case, giving test names ending in /Settings, /Controls, /Audio and /About.
INSTANTIATE_TEST_SUITE_P(
    Windows, ToolWindowPlacement,
    testing::Values(ToolWindowCase{"Settings", OpenSettingsWindow, &SettingsWindow, 620, 320},
                    ToolWindowCase{"Controls", OpenBindingsWindow, &BindingsWindow, 578, 585},
                    ToolWindowCase{"Audio", OpenAudioWindow, &AudioWindow, 490, 300},
                    ToolWindowCase{"About", OpenAbout, &InformationWindow, 520, 320}),
    [](const testing::TestParamInfo<ToolWindowCase>& info) { return std::string(info.param.name); });

}  // namespace
