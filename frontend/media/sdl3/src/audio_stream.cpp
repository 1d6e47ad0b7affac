/*
 * Holds signed 16-bit mono input in a ring that grows when full, and hands it out resampled by the
 * frequency ratio, with linear interpolation and the gain applied. The caller's thread puts and
 * clears while the device thread pulls, so every read or write of the ring, phase, gain and ratio
 * holds the stream's lock. AudioStreamHolds lets the device ask, before it pulls, whether a pull
 * of a given count would come up short.
 */
#include <cmath>

#include "audio_objects.h"

namespace {

// Call with the stream's lock held.
int16_t QueuedSample(const SDL_AudioStream* stream, size_t index) {
    // Index 0 is the oldest queued sample; callers keep index below Count, so the ring is never
    // empty here.
    return stream->Ring[(stream->Head + index) % stream->Ring.size()];
}

void DropOldest(SDL_AudioStream* stream) {
    stream->Head = (stream->Head + 1) % stream->Ring.size();
    --stream->Count;
}

void Grow(SDL_AudioStream* stream, size_t needed) {
    // Capacity starts at 4096 and doubles until it fits: a 4096 ring holding 4000 that gets 500
    // more needs 4500 and becomes 8192. The copy puts the oldest sample first, which is why Head
    // goes back to 0.
    size_t capacity = stream->Ring.empty() ? 4096 : stream->Ring.size();
    while (capacity < needed) capacity *= 2;
    std::vector<int16_t> ring(capacity);
    for (size_t i = 0; i < stream->Count; ++i) ring[i] = QueuedSample(stream, i);
    stream->Ring.swap(ring);
    stream->Head = 0;
}

int16_t Scale(float value, float gain) {
    const float scaled = value * gain;
    // Clamped before rounding so that a loud sample saturates instead of wrapping: 20000 at gain 2
    // gives 32767.
    if (scaled >= 32767.0f) return 32767;
    if (scaled <= -32768.0f) return -32768;
    return int16_t(std::lrintf(scaled));
}

}  // namespace

namespace sdl_layer {

// Linear interpolation between neighbouring input samples; at a ratio of 1
// the phase stays 0 and every input sample comes out unchanged.
size_t PullAudioStream(SDL_AudioStream* stream, int16_t* out, size_t count, bool pad) {
    std::lock_guard<std::mutex> hold(stream->Lock);
    size_t produced = 0;
    while (produced < count) {
        // At phase 0 the output lies on the oldest sample and needs only it; between samples it
        // also needs the next one.
        const bool between = stream->Phase > 0.0;
        if (stream->Count == 0 || (between && stream->Count < 2)) break;
        float value = QueuedSample(stream, 0);
        if (between) {
            const float next = QueuedSample(stream, 1);
            value += (next - value) * float(stream->Phase);
        }
        out[produced++] = Scale(value, stream->Gain);
        // At ratio 1.5 the first output is sample 0; the phase becomes 1.5, one sample is dropped,
        // and the next output lies halfway between the old samples 1 and 2.
        stream->Phase += double(stream->Ratio);
        while (stream->Phase >= 1.0 && stream->Count > 0) {
            DropOldest(stream);
            stream->Phase -= 1.0;
        }
        // The loop above stops once the queue is empty, which can leave the phase at 1 or more.
        if (stream->Count == 0) stream->Phase = 0.0;  // a dry queue restarts on its next sample
    }
    if (pad)
        for (size_t i = produced; i < count; ++i) out[i] = 0;
    return produced;
}

// Always fills all of `out`, with silence after the real samples.
size_t PullAudioStream(SDL_AudioStream* stream, int16_t* out, size_t count) {
    return PullAudioStream(stream, out, count, true);
}

bool AudioStreamHolds(SDL_AudioStream* stream, size_t count) {
    if (count == 0) return true;
    std::lock_guard<std::mutex> hold(stream->Lock);
    // The last output sample lies at this position of the queue; between two
    // samples it needs the one after it too.
    const double last = stream->Phase + double(count - 1) * double(stream->Ratio);
    // Phase 0.5, ratio 1 and count 3 put the last output at 2.5, so it needs samples 0 to 3: Count
    // must be over 3.
    return double(stream->Count) > std::ceil(last);
}

}  // namespace sdl_layer

extern "C" bool SDL_PutAudioStreamData(SDL_AudioStream* stream, const void* buf, int len) {
    if (!stream) return SDL_SetError("Parameter 'stream' is invalid");
    if (!buf) return SDL_SetError("Parameter 'buf' is invalid");
    if (len < 0 || len % 2) return SDL_SetError("Can't add partial sample frames");
    const size_t added = size_t(len) / 2;
    const auto* samples = static_cast<const unsigned char*>(buf);
    {
        std::lock_guard<std::mutex> hold(stream->Lock);
        // Grows before writing, so new samples never overwrite unread ones.
        if (stream->Count + added > stream->Ring.size()) Grow(stream, stream->Count + added);
        for (size_t i = 0; i < added; ++i) {
            // Little-endian samples whatever the pointer's alignment.
            const auto value = int16_t(uint16_t(samples[2 * i]) | uint16_t(samples[2 * i + 1]) << 8);
            stream->Ring[(stream->Head + stream->Count) % stream->Ring.size()] = value;
            ++stream->Count;
        }
    }
    if (added > 0) sdl_layer::WakeAudioDevice(stream->Device);
    return true;
}

extern "C" int SDL_GetAudioStreamQueued(SDL_AudioStream* stream) {
    if (!stream) {
        SDL_SetError("Parameter 'stream' is invalid");
        return -1;
    }
    std::lock_guard<std::mutex> hold(stream->Lock);
    const size_t bytes = stream->Count * 2;
    // Clamped to INT_MAX, since the count of bytes can exceed an int.
    return bytes > size_t(0x7FFFFFFF) ? 0x7FFFFFFF : int(bytes);
}

extern "C" bool SDL_ClearAudioStream(SDL_AudioStream* stream) {
    if (!stream) return SDL_SetError("Parameter 'stream' is invalid");
    std::lock_guard<std::mutex> hold(stream->Lock);
    stream->Head = 0;
    stream->Count = 0;
    // The phase is reset too, so the next input starts exactly on a sample.
    stream->Phase = 0.0;
    return true;
}

extern "C" bool SDL_SetAudioStreamGain(SDL_AudioStream* stream, float gain) {
    if (!stream) return SDL_SetError("Parameter 'stream' is invalid");
    // Written this way so that NaN is rejected as well.
    if (!(gain >= 0.0f)) return SDL_SetError("Parameter 'gain' is invalid");
    std::lock_guard<std::mutex> hold(stream->Lock);
    stream->Gain = gain;
    return true;
}

extern "C" bool SDL_SetAudioStreamFrequencyRatio(SDL_AudioStream* stream, float ratio) {
    if (!stream) return SDL_SetError("Parameter 'stream' is invalid");
    if (!(ratio >= 0.01f && ratio <= 100.0f)) return SDL_SetError("Frequency ratio must be between 0.01 and 100");
    std::lock_guard<std::mutex> hold(stream->Lock);
    stream->Ratio = ratio;
    return true;
}
