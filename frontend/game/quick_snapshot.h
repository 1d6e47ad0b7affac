// The one quick snapshot: Save Snapshot writes the running core's state to
// <program folder>\Snapshots\Quick Save.kvxstate, Load Snapshot puts it back
// and brings the host's sound, picture and frame clock into line with it.
#pragma once

#include <string>

struct LiveGame;

// Built anew from the program folder on every call.
std::wstring QuickSnapshotPath();
// True only when the file was written; the game itself is left alone.
bool QuickSave(LiveGame* game);
// True only when the file's state now runs in the game; on false nothing in
// the game has changed.
bool QuickLoad(LiveGame* game);

// The same for a given program folder.
std::wstring QuickSnapshotPathIn(const std::wstring& program_folder);
bool QuickSaveIn(LiveGame* game, const std::wstring& program_folder);
bool QuickLoadIn(LiveGame* game, const std::wstring& program_folder);
