#include "host/game_requests.h"

#include "host/quick_snapshot.h"
#include "host/screenshot.h"
#include "launcher/globals.h"

bool RequestQuickSave() {
    return CurrentLiveGame && QuickSave(CurrentLiveGame);
}

bool RequestQuickLoad() {
    return CurrentLiveGame && QuickLoad(CurrentLiveGame);
}

bool RequestScreenshot() {
    return CurrentLiveGame && CaptureScreenshot(CurrentLiveGame);
}
