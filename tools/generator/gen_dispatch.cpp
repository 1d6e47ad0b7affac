// Checks a translation file and writes the generated dispatch sources.
//
//   kvx_gen_dispatch <translation.txt> <output dir>
//
// A broken rule stops the build: the message names the file, the line and
// the rule, and no source is written.
#include <cstdio>
#include <exception>
#include <fstream>

#include "generator/dispatch_emitter.h"
#include "translation_file/translation_file.h"
#include "translation_file/translation_rules.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kvx_gen_dispatch <translation.txt> <output dir>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "kvx_gen_dispatch: cannot open %s\n", argv[1]);
        return 1;
    }
    try {
        const translation t = parse_translation(in, argv[1]);
        check_translation(t, argv[1]);
        emit_dispatch(t, argv[1], argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
