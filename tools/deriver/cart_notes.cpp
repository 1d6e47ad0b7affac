/*
 * Reads a notes file as seven-byte records. It refuses a size not divisible by seven and a kind
 * byte outside note_far_target..note_instruction, and decodes each record into a cart_note.
 */
#include "deriver/cart_notes.h"

#include <stdexcept>

#include "translation_file/input_file.h"

std::vector<cart_note> read_cart_notes(const std::string& path) {
    const std::string bytes = read_input_file(path);
    const std::vector<uint8_t> b(bytes.begin(), bytes.end());
    if (b.size() % 7 != 0) throw std::runtime_error(path + ": cut record (size is not a multiple of 7)");
    std::vector<cart_note> notes;
    for (std::size_t i = 0; i < b.size(); i += 7) {
        if (b[i] < note_far_target || b[i] > note_instruction)
            throw std::runtime_error(path + ": unknown note kind " + std::to_string(b[i]) + " at byte " +
                                     std::to_string(i));
        // Bytes 2-3 and 5-6 are low byte then high byte: $00 $E0 gives $E000.
        notes.push_back(cart_note{note_kind(b[i]), b[i + 1], uint32_t(b[i + 2] | b[i + 3] << 8), b[i + 4],
                                  uint32_t(b[i + 5] | b[i + 6] << 8)});
    }
    return notes;
}
