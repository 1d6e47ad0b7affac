#include "game/quick_snapshot.h"

#include <windows.h>

#include "common/program_paths.h"
#include "common/text_convert.h"
#include "game/core_adapter.h"
#include "game/frame_tick.h"
#include "game/live_game.h"
#include "media/audio_output.h"

namespace {

// The adapter's message is shown nowhere; the launcher has its own texts.
constexpr size_t kMessageBytes = 256;

}  // namespace

std::wstring QuickSnapshotPathIn(const std::wstring& program_folder) {
    return program_folder + L"\\Snapshots\\Quick Save.kvxstate";
}

std::wstring QuickSnapshotPath() { return QuickSnapshotPathIn(ProgramDirectory()); }

bool QuickSaveIn(LiveGame* game, const std::wstring& program_folder) {
    if (!game) return false;
    if (!EnsureDirectory(program_folder + L"\\Snapshots")) return false;
    const std::string path = WideToUtf8(QuickSnapshotPathIn(program_folder).c_str());
    char message[kMessageBytes] = {};
    if (path.empty()) return false;
    return CoreHandleSaveSnapshot(game->core, path.c_str(), message, sizeof message) == SnapshotOk;
}

bool QuickLoadIn(LiveGame* game, const std::wstring& program_folder) {
    if (!game) return false;
    const std::string path = WideToUtf8(QuickSnapshotPathIn(program_folder).c_str());
    char message[kMessageBytes] = {};
    if (path.empty()) return false;
    if (CoreHandleLoadSnapshot(game->core, path.c_str(), message, sizeof message) != SnapshotOk) return false;

    // The machine jumped: filters restart from rest, queued sound of the old
    // state is dropped, the picture is the loaded one, and the next frame is
    // due one period from now. A game a failed frame stopped may go on from
    // the loaded state, and a later failure is reported again.
    game->trapped = false;
    game->trapReported = false;
    game->filterPrevious = 0;
    game->filterHighPass = 0;
    game->filterLowPass = 0;
    ClearAudioOutput(&game->audio);
    RefreshPicture(game);
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    game->deadline = double(now.QuadPart) + double(game->counterFrequency) / kFramesPerSecond;
    return true;
}

bool QuickSave(LiveGame* game) { return QuickSaveIn(game, ProgramDirectory()); }

bool QuickLoad(LiveGame* game) { return QuickLoadIn(game, ProgramDirectory()); }
