// Derives the translation of an assembled cartridge: every instruction that
// a source line assembled becomes one record, its successors come from its
// bytes, and the annotations supply what the bytes cannot tell.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "deriver/cart_notes.h"
#include "deriver/ld65_debug.h"
#include "translation_file/translation_file.h"

// `image` is the whole iNES file, named `image_name` in errors. Each record
// carries its source line. Throws std::runtime_error naming the source line
// and the instruction when the program cannot be translated.
translation derive_cart_translation(const std::vector<uint8_t>& image, const std::string& image_name,
                                    const std::vector<assembled_span>& spans, const std::vector<cart_note>& notes);
