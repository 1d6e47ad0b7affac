// The runner's sound output: the core's 48 kHz mono samples as a 16-bit
// PCM WAV file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// false with `error` set when the file cannot be written.
bool write_wav(const std::string& path, const std::vector<int16_t>& samples, std::string& error);
