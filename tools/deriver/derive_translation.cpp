// Derives the translation file of the bundled test cartridge from its image,
// ld65's debug file and the annotation records its source wrote.
//
//   kvx_derive_translation <cart.nes> <cart.dbg> <cart.notes> <out.txt>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>

#include "deriver/cart_translation.h"
#include "translation_file/translation_file.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: kvx_derive_translation <cart.nes> <cart.dbg> <cart.notes> <out.txt>\n");
        return 2;
    }
    try {
        std::ifstream in(argv[1], std::ios::binary);
        if (!in) throw std::runtime_error(std::string("cannot open ") + argv[1]);
        const std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const translation t =
            derive_cart_translation(image, read_line_spans(argv[2], argv[1]), read_cart_notes(argv[3]));
        std::ofstream out(argv[4], std::ios::binary | std::ios::trunc);
        out << "# Derived by kvx_derive_translation from " << argv[1] << ". Do not edit.\n";
        write_translation(out, t);
        out.close();
        if (!out) throw std::runtime_error(std::string("cannot write ") + argv[4]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kvx_derive_translation: %s\n", e.what());
        std::remove(argv[4]);
        return 1;
    }
    return 0;
}
