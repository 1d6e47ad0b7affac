// The playback device: waveOut on the default device (WAVE_MAPPER), fed by
// a thread of the device's own that refills each finished buffer from the
// stream. While paused the thread takes nothing from the stream, so what was
// put stays queued; a pause also drops what waveOut still holds, so that a
// resume never plays sound from before the pause.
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

constexpr int kBufferCount = 8;
constexpr int kBufferSamples = 480;  // 10 ms each
// Below this many buffers with the driver, a buffer goes out even when the
// stream cannot fill it (the rest is silence); above it the thread waits for
// a whole buffer's worth, so no silence is cut into sound that is arriving.
constexpr int kLeastBuffersQueued = 2;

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

void Feed(AudioDevice* device) {
    while (!device->Quit.load()) {
        WaitForSingleObject(device->Wake, 100);
        if (device->Quit.load()) break;
        std::lock_guard<std::mutex> hold(device->StateLock);
        if (device->Paused) continue;
        int queued = 0;
        for (const WAVEHDR& header : device->Headers) queued += WithDriver(header) ? 1 : 0;
        for (int i = 0; i < kBufferCount; ++i) {
            WAVEHDR& header = device->Headers[i];
            if (WithDriver(header)) continue;
            if (queued >= kLeastBuffersQueued && !AudioStreamHolds(device->Stream, kBufferSamples)) break;
            PullAudioStream(device->Stream, device->Buffers[i], kBufferSamples);
            if (waveOutWrite(device->WaveOut, &header, sizeof header) == MMSYSERR_NOERROR) ++queued;
        }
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
        device->Paused = false;
        ++device->Resumes;
    }
    if (!device->Manual) SetEvent(device->Wake);
    return true;
}

}  // namespace

void SetAudioDeviceMode(AudioDeviceMode mode) { device_mode.store(mode); }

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
