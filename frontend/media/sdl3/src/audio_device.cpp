// The playback device: waveOut on the default device (WAVE_MAPPER), fed by
// a thread of the device's own that refills each finished buffer from the
// stream. While paused the thread takes nothing from the stream, so what was
// put stays queued; a pause also drops what waveOut still holds, so that a
// resume never plays sound from before the pause.
//
// No silence is ever cut into the sound: a buffer goes out with what the
// stream holds, and not at all while it holds nothing. The device starts,
// and starts again after a pause, only once the stream holds every
// buffer's worth (or nothing more came for a while), so that the sound then
// runs on for that long even if no more came; afterwards it waits for whole
// buffers while the driver still has some, and hands on what there is when
// it is down to its last.
#include <windows.h>
#include <mmsystem.h>

#include <atomic>
#include <mutex>
#include <system_error>
#include <thread>

#include "audio_objects.h"
#include "layer.h"

namespace sdl_layer {

namespace {

constexpr int kBufferCount = 12;
constexpr int kBufferSamples = 480;  // 10 ms each
// Below this many buffers with the driver, a buffer goes out with what the
// stream holds, however little; from it on the thread waits for a whole
// buffer's worth.
constexpr int kLeastBuffersQueued = 2;
// A sound shorter than the start amount, after which nothing more comes for
// this long, starts all the same.
constexpr ULONGLONG kStartWaitMs = 120;

std::atomic<AudioDeviceMode> device_mode{AudioDeviceMode::WaveOut};

}  // namespace

struct AudioDevice {
    SDL_AudioStream* Stream = nullptr;
    bool Manual = false;  // no waveOut and no thread
    HWAVEOUT WaveOut = nullptr;
    HANDLE Wake = nullptr;  // set by waveOut when a buffer is done, and by us
    std::thread Thread;
    std::atomic<bool> Quit{false};
    // Held while a buffer is refilled, so that once a pause returns nothing
    // more leaves the stream.
    std::mutex StateLock;
    bool Paused = true;
    std::atomic<bool> Starting{true};  // until the stream holds every buffer's worth
    std::atomic<ULONGLONG> LastPut{0};  // GetTickCount64 when input last came
    unsigned Pauses = 0;
    unsigned Resumes = 0;
    WAVEHDR Headers[kBufferCount] = {};
    int16_t Buffers[kBufferCount][kBufferSamples] = {};
};

namespace {

bool WithDriver(const WAVEHDR& header) {
    // The driver clears WHDR_INQUEUE when it has played the buffer.
    return (static_cast<const volatile DWORD&>(header.dwFlags) & WHDR_INQUEUE) != 0;
}

void Refill(AudioDevice* device) {
    int queued = 0;
    for (const WAVEHDR& header : device->Headers) queued += WithDriver(header) ? 1 : 0;
    if (device->Starting) {
        if (queued > 0 || !AudioStreamHolds(device->Stream, 1)) return;
        const bool idle = GetTickCount64() - device->LastPut.load() >= kStartWaitMs;
        if (!idle && !AudioStreamHolds(device->Stream, size_t(kBufferCount) * kBufferSamples)) return;
        device->Starting = false;
    }
    for (int i = 0; i < kBufferCount; ++i) {
        WAVEHDR& header = device->Headers[i];
        if (WithDriver(header)) continue;
        if (queued >= kLeastBuffersQueued && !AudioStreamHolds(device->Stream, kBufferSamples)) break;
        const size_t got = PullAudioStream(device->Stream, device->Buffers[i], kBufferSamples, false);
        if (got == 0) break;
        header.dwBufferLength = DWORD(got * sizeof(int16_t));
        if (waveOutWrite(device->WaveOut, &header, sizeof header) == MMSYSERR_NOERROR) ++queued;
    }
}

void Feed(AudioDevice* device) {
    // Sound that comes late is a gap the listener hears: this thread must
    // not wait behind the program's others.
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    while (!device->Quit.load()) {
        // While it waits to start, it looks again soon: the input may stop.
        WaitForSingleObject(device->Wake, device->Starting ? 10 : 100);
        if (device->Quit.load()) break;
        std::lock_guard<std::mutex> hold(device->StateLock);
        if (!device->Paused) Refill(device);
    }
}

bool StartWaveOut(AudioDevice* device) {
    device->Wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!device->Wake) return SDL_SetError("Couldn't create the audio device's event (error %lu)", GetLastError());
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = kAudioRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = kAudioRate * 2;
    const MMRESULT opened =
        waveOutOpen(&device->WaveOut, WAVE_MAPPER, &format, DWORD_PTR(device->Wake), 0, CALLBACK_EVENT);
    if (opened != MMSYSERR_NOERROR) {
        char reason[MAXERRORLENGTH] = "";
        waveOutGetErrorTextA(opened, reason, sizeof reason);
        CloseHandle(device->Wake);
        return SDL_SetError("Couldn't open audio device: waveOutOpen failed (%u%s%s)", unsigned(opened),
                            reason[0] ? ": " : "", reason);
    }
    for (int i = 0; i < kBufferCount; ++i) {
        WAVEHDR& header = device->Headers[i];
        header.lpData = reinterpret_cast<LPSTR>(device->Buffers[i]);
        header.dwBufferLength = sizeof device->Buffers[i];
        waveOutPrepareHeader(device->WaveOut, &header, sizeof header);
    }
    try {
        device->Thread = std::thread(Feed, device);
    } catch (const std::system_error&) {
        for (WAVEHDR& header : device->Headers) waveOutUnprepareHeader(device->WaveOut, &header, sizeof header);
        waveOutClose(device->WaveOut);
        CloseHandle(device->Wake);
        return SDL_SetError("Couldn't start the audio device's thread");
    }
    return true;
}

AudioDevice* OpenDevice(SDL_AudioStream* stream) {
    const AudioDeviceMode mode = device_mode.load();
    if (mode == AudioDeviceMode::Unavailable) {
        SDL_SetError("Couldn't open audio device: no playback device is available");
        return nullptr;
    }
    auto* device = new AudioDevice;
    device->Stream = stream;
    device->Manual = mode == AudioDeviceMode::Manual;
    if (!device->Manual && !StartWaveOut(device)) {
        delete device;
        return nullptr;
    }
    return device;
}

void CloseDevice(AudioDevice* device) {
    if (!device->Manual) {
        device->Quit.store(true);
        SetEvent(device->Wake);
        device->Thread.join();
        waveOutReset(device->WaveOut);  // hands every queued buffer back
        for (WAVEHDR& header : device->Headers) waveOutUnprepareHeader(device->WaveOut, &header, sizeof header);
        waveOutClose(device->WaveOut);
        CloseHandle(device->Wake);
    }
    delete device;
}

bool PauseDevice(AudioDevice* device) {
    {
        std::lock_guard<std::mutex> hold(device->StateLock);
        device->Paused = true;
        ++device->Pauses;
    }
    if (device->Manual) return true;
    // The thread writes no more buffers now; hand back those waveOut holds.
    const MMRESULT result = waveOutReset(device->WaveOut);
    if (result != MMSYSERR_NOERROR) return SDL_SetError("waveOutReset failed (%u)", unsigned(result));
    return true;
}

bool ResumeDevice(AudioDevice* device) {
    {
        std::lock_guard<std::mutex> hold(device->StateLock);
        if (device->Paused) device->Starting = true;
        device->Paused = false;
        ++device->Resumes;
    }
    if (!device->Manual) SetEvent(device->Wake);
    return true;
}

}  // namespace

void SetAudioDeviceMode(AudioDeviceMode mode) { device_mode.store(mode); }

void WakeAudioDevice(AudioDevice* device) {
    if (!device || device->Manual) return;
    device->LastPut.store(GetTickCount64());
    SetEvent(device->Wake);
}

AudioDeviceRecord AudioDeviceState(SDL_AudioStream* stream) {
    if (!stream || !stream->Device) return {};
    std::lock_guard<std::mutex> hold(stream->Device->StateLock);
    return {stream->Device->Paused, stream->Device->Pauses, stream->Device->Resumes};
}

}  // namespace sdl_layer

extern "C" SDL_AudioStream* SDL_OpenAudioDeviceStream(SDL_AudioDeviceID devid, const SDL_AudioSpec* spec,
                                                      SDL_AudioStreamCallback callback, void* userdata) {
    (void)userdata;
    if (!sdl_layer::AudioStarted()) {
        SDL_SetError("Audio subsystem is not initialized");
        return nullptr;
    }
    if (devid != SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK) {
        SDL_SetError("Invalid audio device instance ID");
        return nullptr;
    }
    if (!spec || spec->format != SDL_AUDIO_S16LE || spec->channels != 1 || spec->freq != sdl_layer::kAudioRate) {
        SDL_SetError("Only signed 16-bit mono audio at 48000 Hz is supported");
        return nullptr;
    }
    if (callback) {
        SDL_SetError("Audio stream callbacks are not supported");
        return nullptr;
    }
    auto* stream = new SDL_AudioStream;
    stream->Device = sdl_layer::OpenDevice(stream);
    if (!stream->Device) {
        delete stream;
        return nullptr;
    }
    return stream;
}

extern "C" void SDL_DestroyAudioStream(SDL_AudioStream* stream) {
    if (!stream) return;
    sdl_layer::CloseDevice(stream->Device);
    delete stream;
}

extern "C" bool SDL_PauseAudioStreamDevice(SDL_AudioStream* stream) {
    if (!stream) return SDL_SetError("Parameter 'stream' is invalid");
    return sdl_layer::PauseDevice(stream->Device);
}

extern "C" bool SDL_ResumeAudioStreamDevice(SDL_AudioStream* stream) {
    if (!stream) return SDL_SetError("Parameter 'stream' is invalid");
    return sdl_layer::ResumeDevice(stream->Device);
}
