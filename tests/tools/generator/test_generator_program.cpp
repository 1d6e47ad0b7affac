// kvx_gen_dispatch as the build runs it: hostile inputs stop it with the
// file, the line and a clear message, and its output folder only ever
// holds a whole output.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "generator/dispatch_emitter.h"
#include "support/scratch_folder.h"

namespace {

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string read_all(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The cartridge ROM as bytes; the tests expect 524304 of them, a 16-byte header and 512 KiB after
// it.
std::vector<char> cart_rom() {
    std::ifstream in(KVX_CART_ROM, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the generator (under `limits`, shell commands run first); returns
// its exit status and its first line of errors.
struct run_result {
    // The raw value of std::system, not decoded into an exit code, so the tests only compare it
    // with zero.
    int status;
    // Only the first line of the generator's stderr; empty when it wrote nothing.
    std::string error;
};
// `limits` runs in the same shell before exec replaces that shell with the generator, so a ulimit
// set there binds the generator itself. Stderr goes to gen.log in the folder, which each call
// overwrites.
run_result generate(const ScratchFolder& folder, const std::string& translation, const std::string& rom,
                    const std::string& out, const std::string& limits = "") {
    const std::string log = folder.file("gen.log");
    const std::string command = "sh -c '" + limits + "exec \"" + std::string(KVX_GEN_DISPATCH) + "\" \"" +
                                translation + "\" \"" + rom + "\" \"" + out + "\"' 2> \"" + log + "\"";
    run_result r{std::system(command.c_str()), ""};
    std::ifstream err(log);
    // getline on an empty log leaves the error empty, which no expected message in these tests
    // matches as a prefix.
    std::getline(err, r.error);
    return r;
}

// The cartridge's first record with a two-byte operand.
std::string first_record() {
    // Each record is split on whitespace as insn, bank, pc, opcode, operand and length; the first
    // whose first field is "insn" and whose length is "2" is returned whole, and an empty string
    // means none was found.
    std::ifstream in(KVX_CART_TRANSLATION);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string insn, bank, pc, opcode, operand, length;
        fields >> insn >> bank >> pc >> opcode >> operand >> length;
        if (insn == "insn" && length == "2") return line;
    }
    return "";
}

TEST(GeneratorProgram, HostileInputsStopItWithTheFileAndLine) {
    ScratchFolder folder;
    const std::string good = folder.file("good.txt");
    // A copy of the good translation: the cases feed it to the generator, and the OutputIsAFile
    // case names it as the output.
    std::ofstream(good) << read_all(KVX_CART_TRANSLATION);
    const std::vector<char> rom = cart_rom();
    // The size is pinned so that the cut copy below is exactly one byte short, as the RomCut
    // message expects.
    ASSERT_EQ(rom.size(), 524304u);
    const std::string short_rom = folder.file("short.nes");
    std::ofstream(short_rom, std::ios::binary).write(rom.data(), std::streamsize(rom.size() - 1));

    // One record of the cartridge with its opcode or its operand changed.
    const std::string record = first_record();
    // Without a record, text.find below gives npos and replace would throw instead of failing the
    // test.
    ASSERT_FALSE(record.empty());
    std::istringstream fields(record);
    std::string insn, bank, pc, opcode, operand, length, edges;
    // Only the first seven fields are kept, so anything after `edges` is not carried into the
    // replacements.
    fields >> insn >> bank >> pc >> opcode >> operand >> length >> edges;
    // Replaces the record's first occurrence with a single line, so every other record keeps its
    // line number and the error can name the same line.
    auto with_record = [&](const std::string& name, const std::string& replacement) {
        std::string text = read_all(KVX_CART_TRANSLATION);
        text.replace(text.find(record), record.size(), replacement);
        const std::string path = folder.file(name);
        std::ofstream(path) << text;
        return path;
    };
    const std::string wrong_opcode =
        with_record("opcode.txt", "insn " + bank + " " + pc + " $AD " + operand + " 2 " + edges);
    // The operand is always changed: $0000 becomes $0001, and any other value becomes $0000.
    const std::string wrong_operand = with_record(
        "operand.txt", "insn " + bank + " " + pc + " " + opcode + " " + (operand == "$0000" ? "$0001" : "$0000") +
                           " 2 " + edges);
    // The 1-based line number of the first line equal to the record, or 0 when there is none; the
    // generator reports the same number after the file's name.
    const int record_line = [&] {
        std::istringstream in(read_all(KVX_CART_TRANSLATION));
        int n = 0;
        for (std::string line; std::getline(in, line);) {
            ++n;
            if (line == record) return n;
        }
        return 0;
    }();
    const std::string where = ":" + std::to_string(record_line) + ": rom rule: bank " + bank + " pc " + pc + ": ";
    // This folder is never created by a failing case; each case checks that it still does not
    // exist.
    const std::string out = folder.file("out");

    // `error` is the text that the generator's first stderr line must start with.
    struct hostile {
        const char* name;
        std::string translation, rom, error;
    } cases[] = {
        {"OpcodeOfAnotherRom", wrong_opcode, KVX_CART_ROM,
         wrong_opcode + where + "opcode $AD, but the byte there is " + opcode + " in " + KVX_CART_ROM},
        {"OperandOfAnotherRom", wrong_operand, KVX_CART_ROM,
         wrong_operand + where + "operand " + (operand == "$0000" ? "$0001" : "$0000") + ", but the bytes there make " +
             operand + " in " + KVX_CART_ROM},
        {"RomCut", good, short_rom, short_rom + ": the ROM is 524303 bytes, not 524304"},
        {"RomIsAFolder", good, folder.path().string(), folder.path().string() + ": is a folder, not a file"},
        {"TranslationIsAFolder", folder.path().string(), KVX_CART_ROM,
         folder.path().string() + ": is a folder, not a file"},
        {"NoTranslation", folder.file("none.txt"), KVX_CART_ROM, folder.file("none.txt") + ": cannot open the file"},
        {"OutputIsAFile", good, KVX_CART_ROM, ""},
    };
    // The seventh entry of the table, OutputIsAFile, expects a message that names `good`, the file
    // it passes as the output.
    cases[6].error = good + ": is a file, not a folder";
    for (const hostile& c : cases) {
        // Only OutputIsAFile passes an existing file as the output; every other case uses the
        // folder that does not exist yet.
        const std::string target = std::string(c.name) == "OutputIsAFile" ? good : out;
        const run_result r = generate(folder, c.translation, c.rom, target);
        EXPECT_NE(r.status, 0) << c.name;
        // rfind(c.error, 0) is 0 only when the error starts with the expected text, so anything
        // after that text is allowed.
        EXPECT_EQ(r.error.rfind(c.error, 0), 0u) << c.name << ": " << r.error << "\nwant: " << c.error;
        // Even a partly written output folder counts as a failure here.
        EXPECT_FALSE(std::filesystem::exists(out)) << c.name << " left output behind";
    }
    // A good run with the same inputs succeeds, so each failure above came from its hostile input
    // and not from the setup.
    EXPECT_EQ(generate(folder, good, KVX_CART_ROM, out).status, 0);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(out) / "translation_dispatch.cpp"));
}

// A run that fails, or is stopped while it writes, leaves the last whole
// output as it was; the next good run replaces it.
TEST(GeneratorProgram, OutputIsReplacedOnlyWhole) {
    ScratchFolder folder;
    const std::string out = folder.file("out");
    const std::string small = folder.file("small.txt");
    // One record: bank 63, pc $FFF0, opcode $E8, operand $0000, length 0.
    std::ofstream(small) << "kvx-translation 2\ninsn 63 $FFF0 $E8 $0000 0 0\nend 1 0\n";
    std::vector<char> rom = cart_rom();
    // 16 + 63 * 8192 + 0x1FF0 = 524288 is the ROM byte that this record is checked against, so
    // this copy agrees with it.
    rom[16 + 63 * 8192 + 0x1FF0] = char(0xE8);
    const std::string small_rom = folder.file("small.nes");
    std::ofstream(small_rom, std::ios::binary).write(rom.data(), std::streamsize(rom.size()));
    // The same byte set to $C8, so the record no longer matches other.nes.
    rom[16 + 63 * 8192 + 0x1FF0] = char(0xC8);
    const std::string other_rom = folder.file("other.nes");
    std::ofstream(other_rom, std::ios::binary).write(rom.data(), std::streamsize(rom.size()));
    // This run gives the baseline output that the two failing runs below must leave as it is.
    ASSERT_EQ(generate(folder, small, small_rom, out).status, 0);
    std::vector<std::string> before;
    // The snapshots are kept in generated_file_names() order, and index 63 is compared below with
    // translation_bank_63.cpp.
    for (const std::string& name : generated_file_names()) before.push_back(read_all(std::filesystem::path(out) / name));

    // The cartridge's output with files of at most 64 blocks: the run is
    // stopped in the middle of writing it.
    EXPECT_NE(generate(folder, KVX_CART_TRANSLATION, KVX_CART_ROM, out, "ulimit -f 64; ").status, 0);
    // This run fails on content instead, because the ROM byte does not match the record's opcode.
    EXPECT_NE(generate(folder, small, other_rom, out).status, 0);  // the record's byte differs
    // Every baseline file must be byte for byte as it was after both failed runs.
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_TRUE(read_all(std::filesystem::path(out) / generated_file_names()[i]) == before[i])
            << generated_file_names()[i] << " changed";

    // The full cartridge output must now replace the one-record output.
    ASSERT_EQ(generate(folder, KVX_CART_TRANSLATION, KVX_CART_ROM, out).status, 0);
    EXPECT_FALSE(read_all(std::filesystem::path(out) / "translation_bank_63.cpp") == before[63]);
    EXPECT_NE(read_all(std::filesystem::path(out) / "translation_bank_62.cpp").find("kBank62"), std::string::npos);
    // No out.partial or out.replaced sibling may be left behind after a good run.
    EXPECT_FALSE(std::filesystem::exists(out + ".partial"));
    EXPECT_FALSE(std::filesystem::exists(out + ".replaced"));
}

// The sources depend on the input's content only: copies of the input in
// two folders, generated into two others, give the same files, which name
// no folder of the machine.
TEST(GeneratorProgram, TwoFoldersGenerateTheSameSources) {
    ScratchFolder a, b;
    // Both folders hold identical copies under the same names, so only the folder paths differ
    // between the two runs.
    for (const ScratchFolder* f : {&a, &b}) {
        std::filesystem::create_directories(f->path() / "input");
        std::filesystem::copy_file(KVX_CART_TRANSLATION, f->path() / "input" / "kvx_test_cart.translation");
        std::filesystem::copy_file(KVX_CART_ROM, f->path() / "input" / "kvx_test_cart.nes");
        ASSERT_EQ(generate(*f, f->file("input/kvx_test_cart.translation"), f->file("input/kvx_test_cart.nes"),
                           f->file("out"))
                      .status,
                  0);
    }
    // The grandparent folder of the cartridge translation; no generated source may name it.
    const std::string build = std::filesystem::path(KVX_CART_TRANSLATION).parent_path().parent_path().string();
    for (const std::string& name : generated_file_names()) {
        const std::string text = read_all(a.path() / "out" / name);
        EXPECT_TRUE(text == read_all(b.path() / "out" / name)) << name << " differs";
        // A generated file that named its own scratch folder would also differ between a and b,
        // but this check names the path that was found.
        EXPECT_EQ(text.find(a.path().string()), std::string::npos) << name;
        EXPECT_EQ(text.find(build), std::string::npos) << name;
    }
}

}  // namespace
