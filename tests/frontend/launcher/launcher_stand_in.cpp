/*
 * Logs, in the global LauncherCalls, the status texts and state refreshes that tool windows ask of
 * the launcher. A null text is logged as an empty string. A gtest listener empties the log at
 * every test start.
 */
#include "launcher/launcher_stand_in.h"

#include <gtest/gtest.h>

#include "launcher/launcher_window.h"

LauncherCallLog LauncherCalls;

void SetStatusText(const wchar_t* text) { LauncherCalls.StatusTexts.push_back(text ? text : L""); }

void UpdateLauncherState() { ++LauncherCalls.StateUpdates; }

namespace {

// Every test starts with an empty log.
class ClearLauncherCalls : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { LauncherCalls = LauncherCallLog{}; }
};

// Appending during static initialisation registers the listener once, before any test runs. The
// bool only gives the expression somewhere to run.
const bool kClearsEachTest = (testing::UnitTest::GetInstance()->listeners().Append(new ClearLauncherCalls), true);

}  // namespace
