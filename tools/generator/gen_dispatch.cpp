// Checks a translation file against its ROM and writes the generated
// dispatch sources.
//
//   kvx_gen_dispatch <translation.txt> <rom.nes> <output dir>
//
// A broken rule or a record whose bytes differ from the ROM's stops the
// build: the message names the file, the line and the rule, and the output
// folder is left as it was.
#include <cstdio>
#include <exception>

#include "generator/dispatch_emitter.h"
#include "generator/rom_check.h"
#include "translation_file/translation_file.h"
#include "translation_file/translation_rules.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: kvx_gen_dispatch <translation.txt> <rom.nes> <output dir>\n");
        return 2;
    }
    try {
        const translation t = read_translation_file(argv[1]);
        check_translation(t, argv[1]);
        check_against_rom(t, argv[1], read_rom_file(argv[2]), argv[2]);
        emit_dispatch(t, argv[1], argv[3]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
