// The share of a sound's AC power that lies in one tone, for tests that
// check a pitch: Goertzel over a Hann window, so that a strong tone does not
// leak into frequencies a semitone away.
#pragma once

#include <cmath>
#include <cstddef>

// `x` holds `count` samples with their mean already removed.
inline double tone_share(const double* x, std::size_t count, double hz, double rate) {
    if (count == 0) return 0;
    const double pi = 3.14159265358979323846;
    const double n = double(count);
    const double c = 2 * std::cos(2 * pi * hz / rate);
    double s1 = 0, s2 = 0, power = 0, w_sum = 0, w2_sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2 * pi * double(i) / n);
        const double v = w * x[i];
        const double s0 = v + c * s1 - s2;
        s2 = s1;
        s1 = s0;
        power += v * v;
        w_sum += w;
        w2_sum += w * w;
    }
    // Both sides scaled back to what an unwindowed sinusoid would give.
    const double tone = (s1 * s1 + s2 * s2 - c * s1 * s2) * 2 / (w_sum * w_sum);
    const double mean_power = power / w2_sum;
    return mean_power > 0 ? tone / mean_power : 0;
}
