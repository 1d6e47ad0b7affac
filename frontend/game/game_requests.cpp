/*
 * Hands the launcher's quick save, quick load and screenshot commands to CurrentLiveGame; each
 * gives false when no game runs.
 */
#include "game/game_requests.h"

#include "game/live_game.h"
#include "game/quick_snapshot.h"
#include "game/screenshot.h"

bool RequestQuickSave() {
    return CurrentLiveGame && QuickSave(CurrentLiveGame);
}

bool RequestQuickLoad() {
    return CurrentLiveGame && QuickLoad(CurrentLiveGame);
}

bool RequestScreenshot() {
    return CurrentLiveGame && CaptureScreenshot(CurrentLiveGame);
}
