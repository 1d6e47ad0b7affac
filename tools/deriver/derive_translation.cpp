// Derives the translation file of the bundled test cartridge from its image,
// ld65's debug file and the annotation records its source wrote.
//
//   kvx_derive_translation <cart.nes> <cart.dbg> <cart.notes> <out.txt>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "deriver/cart_translation.h"
#include "translation_file/input_file.h"
#include "translation_file/translation_file.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: kvx_derive_translation <cart.nes> <cart.dbg> <cart.notes> <out.txt>\n");
        return 2;
    }
    const std::string out_path = argv[4];
    std::error_code error;
    if (std::filesystem::is_directory(out_path, error)) {
        std::fprintf(stderr, "kvx_derive_translation: %s: is a folder, not a file\n", argv[4]);
        return 1;
    }
    try {
        const std::string bytes = read_input_file(argv[1]);
        const std::vector<uint8_t> image(bytes.begin(), bytes.end());
        const translation t =
            derive_cart_translation(image, argv[1], read_line_spans(argv[2], argv[1]), read_cart_notes(argv[3]));
        std::ofstream out(out_path, std::ios::binary | std::ios::trunc);
        // The file name only: the file is the same whichever folder the
        // build runs in.
        out << "# Derived by kvx_derive_translation from " << std::filesystem::path(argv[1]).filename().string()
            << ". Do not edit.\n";
        write_translation(out, t);
        out.close();
        if (!out) throw std::runtime_error(out_path + ": cannot write the file");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kvx_derive_translation: %s\n", e.what());
        std::remove(argv[4]);
        return 1;
    }
    return 0;
}
