/*
 * Defines the tool-window, quick-snapshot and screenshot functions the launcher calls. Each one
 * counts its calls in the global FakeTools, and the window openers also record their owner, so a
 * test can see which were called. QuickSave, QuickLoad and CaptureScreenshot all return the shared
 * request_result, and BindingsCaptureActive returns capture_active; the test sets both.
 */
#include "launcher/fake_tools.h"

#include "game/quick_snapshot.h"
#include "game/screenshot.h"
#include "launcher/audio_window.h"
#include "launcher/controls_window.h"
#include "launcher/globals.h"
#include "launcher/information_window.h"
#include "launcher/settings_window.h"

FakeToolsState FakeTools;

const wchar_t WelcomeGuideText[] = L"welcome";
const wchar_t AboutText[] = L"about";

// Only the title is kept; the text and the two ints are ignored.
void ShowInformationWindow(HWND owner, const wchar_t* title, const wchar_t*, int, int) {
    ++FakeTools.information;
    FakeTools.information_title = title;
    FakeTools.owner = owner;
}

void ShowWelcome(HWND owner) {
    ++FakeTools.welcome;
    FakeTools.owner = owner;
}

void OpenSettingsWindow(HWND owner) {
    ++FakeTools.settings;
    FakeTools.owner = owner;
}

void OpenAudioWindow(HWND owner) {
    ++FakeTools.audio;
    FakeTools.owner = owner;
}

void OpenBindingsWindow(HWND owner) {
    ++FakeTools.bindings;
    FakeTools.owner = owner;
}

bool BindingsCaptureActive() {
    return FakeTools.capture_active;
}

bool QuickSave(LiveGame*) {
    ++FakeTools.saves;
    return FakeTools.request_result;
}

bool QuickLoad(LiveGame*) {
    ++FakeTools.loads;
    return FakeTools.request_result;
}

bool CaptureScreenshot(LiveGame*) {
    ++FakeTools.screenshots;
    return FakeTools.request_result;
}
