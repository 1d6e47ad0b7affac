/*
 * Drives one SDL audio stream through open, pause, resume, clear and close, while QueueAudio
 * controls the playback rate. Every step that empties the stream sets Priming. While Priming is
 * set, QueueAudio holds the device until half of TargetSamples is queued. After that, each call
 * eases Ratio toward a fast, slow or unity ratio by comparing the queue length with the target.
 * CloseAudioOutput zeroes the record, and OpenAudioOutput relies on this by closing first.
 */
#include "media/audio_output.h"

#include <cstring>

#include "media/sdl_error_text.h"

namespace {

constexpr int kSampleRate = 48000;
// 2^29 samples double to 2^30 bytes, which still fits the int length that SDL_PutAudioStreamData
// takes.
constexpr uint64_t kLargestPut = uint64_t(1) << 29;

float VolumeGain(int volume_percent) {
    // Clamped to 0 to 100: 150 gives gain 1.0 and -5 gives 0.
    const int v = volume_percent < 0 ? 0 : volume_percent > 100 ? 100 : volume_percent;
    return float(v) / 100.0f;
}

}  // namespace

void FormatAudioError(wchar_t* message, int message_length, const wchar_t* text) {
    FormatSdlError(message, message_length, text, L"Unknown SDL audio error");
}

void InitAudioOutput(AudioOutput* output) {
    if (output) std::memset(output, 0, sizeof *output);
}

int OpenAudioOutput(AudioOutput* output, int volume_percent, int latency_ms, wchar_t* message, int message_length) {
    if (!output) return 0;
    // The record must be zeroed by InitAudioOutput or left from an earlier open, because the close
    // acts on whatever pointer and flags it holds.
    CloseAudioOutput(output);

    if (!SDL_InitSubSystem(SDL_INIT_AUDIO)) {
        FormatAudioError(message, message_length, L"Unable to initialize SDL audio");
        return 0;
    }
    // Set right after the start, so the CloseAudioOutput on a later failure undoes exactly this
    // one start.
    output->AudioStarted = 1;

    const SDL_AudioSpec spec{SDL_AUDIO_S16LE, 1, kSampleRate};
    output->Stream = SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &spec, nullptr, nullptr);
    if (!output->Stream) {
        FormatAudioError(message, message_length, L"Unable to open audio output");
        CloseAudioOutput(output);
        return 0;
    }
    SDL_SetAudioStreamGain(output->Stream, VolumeGain(volume_percent));

    const int latency = latency_ms < 20 ? 20 : latency_ms > 250 ? 250 : latency_ms;
    output->Ratio = 1.0f;
    // The output opens paused and priming. QueueAudio never starts the device until
    // ResumeAudioOutput has cleared OutputPaused.
    output->OutputPaused = 1;
    output->Priming = 1;
    // Example: 100 ms gives 100 * 48000 / 1000 = 4800 samples; the largest latency, 250, keeps the
    // product within uint32_t.
    output->TargetSamples = uint32_t(latency) * kSampleRate / 1000;
    return 1;
}

void CloseAudioOutput(AudioOutput* output) {
    if (!output) return;
    if (output->Stream) SDL_DestroyAudioStream(output->Stream);
    if (output->AudioStarted == 1) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    std::memset(output, 0, sizeof *output);
}

void PauseAudioOutput(AudioOutput* output) {
    // Acts only on a running output. Clearing the queue means a later resume starts from fresh
    // samples.
    if (!output || !output->Stream || output->OutputPaused != 0) return;
    SDL_PauseAudioStreamDevice(output->Stream);
    SDL_ClearAudioStream(output->Stream);
    output->Priming = 1;
    output->OutputPaused = 1;
}

void ResumeAudioOutput(AudioOutput* output) {
    if (!output || !output->Stream || output->OutputPaused != 1) return;
    SDL_ClearAudioStream(output->Stream);
    output->Priming = 1;
    output->OutputPaused = 0;
}

void ClearAudioOutput(AudioOutput* output) {
    if (!output || !output->Stream) return;
    SDL_ClearAudioStream(output->Stream);
    output->Priming = 1;
}

void SetAudioVolume(AudioOutput* output, int volume_percent) {
    if (!output || !output->Stream) return;
    SDL_SetAudioStreamGain(output->Stream, VolumeGain(volume_percent));
}

void QueueAudio(AudioOutput* output, const int16_t* samples, uint64_t count) {
    if (!output || !output->Stream || !samples || count == 0) return;
    // The stream takes an int byte count: a huge block goes in pieces.
    for (uint64_t done = 0; done < count;) {
        const uint64_t piece = count - done < kLargestPut ? count - done : kLargestPut;
        SDL_PutAudioStreamData(output->Stream, samples + done, int(piece * 2));
        done += piece;
    }

    const int queued_bytes = SDL_GetAudioStreamQueued(output->Stream);
    // Converts bytes to 16-bit samples; a negative count reads as 0.
    const uint32_t queued = queued_bytes > 0 ? uint32_t(queued_bytes / 2) : 0;

    if (output->Priming == 1) {
        // With a target of 4800, the device resumes once 2400 samples are queued. If the resume
        // fails, Priming stays 1 and the next call tries again.
        if (output->OutputPaused == 0 && queued >= output->TargetSamples / 2 &&
            SDL_ResumeAudioStreamDevice(output->Stream))
            output->Priming = 0;
        // While priming, Ratio is left alone.
        if (output->Priming == 1) return;
    }

    float wanted = 1.0f;
    // The dead band is 144 samples, or 3 ms. With a target of 4800, more than 4944 queued wants
    // the fast ratio, fewer than 4656 wants the slow one, and anything between wants 1.
    if (queued > output->TargetSamples + kAudioDeadBand)
        wanted = kAudioRatioFast;
    else if (queued + kAudioDeadBand < output->TargetSamples)
        wanted = kAudioRatioSlow;
    const float difference = wanted - output->Ratio;
    // Each call closes 5% of the gap. From 1.0 toward 1.0025, the ratio becomes 1.000125.
    const float step = difference * kAudioRatioSmoothing;
    output->Ratio = output->Ratio + step;
    if (output->Ratio > kAudioRatioFast) output->Ratio = kAudioRatioFast;
    if (output->Ratio < kAudioRatioSlow) output->Ratio = kAudioRatioSlow;
    SDL_SetAudioStreamFrequencyRatio(output->Stream, output->Ratio);
}
