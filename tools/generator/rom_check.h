// The translation against the ROM it was derived from: every record's
// opcode and operand must be the bytes at its place in the PRG payload, so
// a translation of another ROM (or of another build of it) stops the build.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "translation_file/translation_file.h"

// The whole iNES file. Throws std::runtime_error naming the file when it
// cannot be read or is not the size the core takes.
std::vector<uint8_t> read_rom_file(const std::string& path);

// Throws translation_error naming the translation file's line of the first
// record whose bytes differ from the ROM's.
void check_against_rom(const translation& t, const std::string& file_name, const std::vector<uint8_t>& rom,
                       const std::string& rom_name);
