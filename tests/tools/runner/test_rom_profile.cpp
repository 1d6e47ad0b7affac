// The ROM profile tool seals a build only to a dump the core would attach:
// any other header or size stops it with a message, and nothing is written.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/scratch_folder.h"

namespace {

std::vector<uint8_t> test_rom() {
    std::ifstream in(KVX_TEST_ROM, std::ios::binary);
    // A test ROM that cannot be opened gives an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct profile_run {
    int status;
    std::string error;
};

// Runs the tool on `rom`, writing into `folder`.
profile_run run_profile(const ScratchFolder& folder, const std::vector<uint8_t>& rom) {
    const std::string path = folder.file("rom.nes");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(rom.data()), std::streamsize(rom.size()));
    const std::string command = std::string("\"") + KVX_ROM_PROFILE + "\" \"" + path + "\" \"" +
                                folder.file("profile.cpp") + "\" \"KVX TestCart\" 2> \"" + folder.file("err") + "\"";
    const int status = std::system(command.c_str());
    std::ifstream err(folder.file("err"));
    std::ostringstream text;
    text << err.rdbuf();
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
}

TEST(RomProfile, TheExactDumpIsSealed) {
    ScratchFolder folder;
    const profile_run run = run_profile(folder, test_rom());
    EXPECT_EQ(run.status, 0) << run.error;
    std::ifstream out(folder.file("profile.cpp"));
    std::ostringstream text;
    text << out.rdbuf();
    // The output must define a 32-byte file digest and a string that begins with the given name
    // and the board.
    EXPECT_NE(text.str().find("kRomFileDigest[32] = {0x"), std::string::npos);
    EXPECT_NE(text.str().find("\"KVX TestCart|NES-TGROM-01|"), std::string::npos);
}

struct header_change {
    const char* what;
    std::size_t offset;
    uint8_t value;
};

TEST(RomProfile, AnyOtherHeaderIsRefused) {
    // Each change sets one header byte; the same offset 6 appears three times with different
    // values.
    const header_change changes[] = {
        {"the magic", 3, 0x1B},
        {"256 KiB of PRG-ROM", 4, 0x10},
        {"CHR-ROM", 5, 0x01},
        {"a battery", 6, 0x42},
        {"vertical mirroring", 6, 0x41},
        {"another mapper", 6, 0x10},
        {"NES 2.0", 7, 0x08},
        {"a PRG-RAM size", 8, 0x01},
        {"a byte of the padding", 15, 0x01},
    };
    const std::vector<uint8_t> rom = test_rom();
    ASSERT_EQ(rom.size(), 524304u);
    for (const header_change& c : changes) {
        // A new folder for each case, so the exists check below sees only this run's output.
        ScratchFolder folder;
        std::vector<uint8_t> bad = rom;
        bad[c.offset] = c.value;
        const profile_run run = run_profile(folder, bad);
        // Exit code 1 for a refused header, separate from -1 when the tool is ended by a signal.
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_NE(run.error.find("does not have the iNES header of the board the core models"), std::string::npos)
            << c.what << ": " << run.error;
        EXPECT_FALSE(std::filesystem::exists(folder.file("profile.cpp"))) << c.what;
    }
}

TEST(RomProfile, AnyOtherSizeIsRefused) {
    const std::vector<uint8_t> rom = test_rom();
    // One byte short, one byte long, and the 16-byte header alone.
    for (const std::size_t size : {rom.size() - 1, rom.size() + 1, std::size_t(16)}) {
        ScratchFolder folder;
        std::vector<uint8_t> bad = rom;
        // Growing the vector appends a zero byte.
        bad.resize(size);
        const profile_run run = run_profile(folder, bad);
        EXPECT_EQ(run.status, 1) << size;
        // The message must name the actual size that was given.
        EXPECT_NE(run.error.find("is " + std::to_string(size) + " bytes; the core needs a 524304-byte iNES file"),
                  std::string::npos)
            << run.error;
        EXPECT_FALSE(std::filesystem::exists(folder.file("profile.cpp"))) << size;
    }
}

}  // namespace
