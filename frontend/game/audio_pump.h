// Moves the core's samples into the audio output: blocks of at most 2,048
// samples, each filtered before it is queued.
#pragma once

#include <cstdint>

#include "game/core_adapter.h"
#include "media/audio_filter.h"
#include "media/audio_output.h"

constexpr uint64_t kAudioBlockSamples = 2048;

// Reads every sample the core holds, filters it and queues it; samples are
// taken also while the output is paused (they wait in the stream).
void PumpCoreAudio(AudioOutput* output, CoreHandle* core, AudioFilterState state);
