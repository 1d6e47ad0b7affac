#pragma once

#include <cstdint>

// Same digest as sha256; used only by the PRG payload check.
uint8_t* sha256_payload(uint8_t out[32], const void* bytes, uint64_t length);
