// kvx_derive_translation as the build runs it, over the cartridge's own
// files made hostile: each stops it with the file it is about.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/scratch_folder.h"

namespace {

// Reads the file in binary, so the image and the translation compare byte for byte.
std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The status is whatever std::system returns and is compared only with zero; error keeps only the
// first line the program wrote to standard error.
struct run_result {
    int status;
    std::string error;
};

// Each path is quoted for the shell, and the notes file is always the bundled one. Standard error
// goes to derive.log, which the redirect truncates on every run, so error holds only this run's
// first line.
run_result derive(const ScratchFolder& folder, const std::string& rom, const std::string& dbg,
                  const std::string& out) {
    const std::string log = folder.file("derive.log");
    const std::string command = "\"" + std::string(KVX_DERIVE_TRANSLATION) + "\" \"" + rom + "\" \"" + dbg + "\" \"" +
                                KVX_CART_NOTES + "\" \"" + out + "\" 2> \"" + log + "\"";
    run_result r{std::system(command.c_str()), ""};
    std::ifstream err(log);
    std::getline(err, r.error);
    return r;
}

TEST(DeriverProgram, HostileInputsStopItWithTheFile) {
    ScratchFolder folder;
    const std::string dbg = read_all(KVX_CART_DBG);
    // The debug file without its last line record, and with one repeated.
    const std::size_t last_line = dbg.rfind("\nline\t") + 1;
    const std::string line_record = dbg.substr(last_line, dbg.find('\n', last_line) + 1 - last_line);
    const std::string cut_dbg = folder.file("cut.dbg");
    std::ofstream(cut_dbg) << std::string(dbg).erase(last_line, line_record.size());
    const std::string repeated_dbg = folder.file("repeated.dbg");
    std::ofstream(repeated_dbg) << dbg << line_record;
    const std::string rom = read_all(KVX_CART_ROM);
    // The debug file names its output kvx_test_cart.nes, so the cut image is still matched to its
    // segments. The failure is then the size check: one byte short of 524304 is 524303.
    const std::string short_rom = folder.file("kvx_test_cart.nes");  // the name the debug file gives
    std::ofstream(short_rom, std::ios::binary) << rom.substr(0, rom.size() - 1);
    const std::string out = folder.file("out.translation");

    struct hostile {
        const char* name;
        std::string rom, dbg, out, error;
    } cases[] = {
        {"LineRecordRemoved", KVX_CART_ROM, cut_dbg, out, "kvx_derive_translation: " + cut_dbg + ":2: the info record counts"},
        {"LineRecordRepeated", KVX_CART_ROM, repeated_dbg, out, "kvx_derive_translation: " + repeated_dbg + ":"},
        {"ImageCut", short_rom, KVX_CART_DBG, out,
         "kvx_derive_translation: " + short_rom + ": the image is 524303 bytes, not 524304"},
        {"DebugFileIsAFolder", KVX_CART_ROM, folder.path().string(), out,
         "kvx_derive_translation: " + folder.path().string() + ": is a folder, not a file"},
        {"OutputIsAFolder", KVX_CART_ROM, KVX_CART_DBG, folder.path().string(),
         "kvx_derive_translation: " + folder.path().string() + ": is a folder, not a file"},
    };
    // A case passes when the status is nonzero, the first error line begins with the expected text
    // (rfind at 0), and no translation was written to out.
    for (const hostile& c : cases) {
        const run_result r = derive(folder, c.rom, c.dbg, c.out);
        EXPECT_NE(r.status, 0) << c.name;
        EXPECT_EQ(r.error.rfind(c.error, 0), 0u) << c.name << ": " << r.error << "\nwant: " << c.error;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.name << " left a translation behind";
    }
    // The repeated record must also be named as a duplicate, not only located.
    EXPECT_NE(derive(folder, KVX_CART_ROM, repeated_dbg, out).error.find("appears twice"), std::string::npos);
    // With the untouched files, the same scratch output must reproduce the committed translation
    // exactly.
    ASSERT_EQ(derive(folder, KVX_CART_ROM, KVX_CART_DBG, out).status, 0);
    EXPECT_EQ(read_all(out), read_all(KVX_CART_TRANSLATION));
}

}  // namespace
