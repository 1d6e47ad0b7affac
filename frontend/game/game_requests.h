// The launcher's snapshot and screenshot commands, carried to the running
// game; false when no game runs.
#pragma once

bool RequestQuickSave();
bool RequestQuickLoad();
bool RequestScreenshot();
