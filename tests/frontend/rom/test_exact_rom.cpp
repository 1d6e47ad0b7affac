/*
 * Tests CheckExactRom, which accepts only one ROM image. It compares the size, then a fixed
 * 16-byte iNES header, then a SHA-256 digest of every byte, and reports the first rule that fails.
 * The ROM named by KVX_TEST_ROM is loaded once through LoadRomFile and copied, and the tests build
 * altered copies from that copy. The check is also tied to the core, which must attach the same
 * bytes. The remaining tests pin how the message buffer is filled, which is cut to its capacity or
 * skipped when absent, while the returned verdict stays the same.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/text_convert.h"
#include "core_interface.h"
#include "rom/exact_rom.h"
#include "support/test_folder.h"

namespace {

// The ROM the core is sealed to, read once for the whole suite.
const std::vector<uint8_t>& SealedRom() {
    // If the file cannot be loaded, the vector stays empty and each test's size assertion fails
    // naming the path; after a load, the image is freed, so the suite holds only this copy.
    static const std::vector<uint8_t> bytes = [] {
        RomImage image{};
        char message[256];
        std::vector<uint8_t> copy;
        if (LoadRomFile(KVX_TEST_ROM, &image, message, sizeof message)) {
            copy.assign(image.Data, image.Data + image.Size);
            FreeRomImage(&image);
        }
        return copy;
    }();
    return bytes;
}

std::string Check(std::vector<uint8_t> bytes, int* result = nullptr) {
    // The image borrows the vector's buffer, and bytes is taken by value so callers can pass
    // temporaries; the "unchanged" sentinel exposes a call that writes no message.
    const RomImage image{bytes.data(), bytes.size()};
    char message[256] = "unchanged";
    const int verdict = CheckExactRom(&image, message, sizeof message);
    if (result) *result = verdict;
    return message;
}

TEST(ExactRom, TheSealedRomIsAccepted) {
    ASSERT_EQ(SealedRom().size(), ExactRomSize) << KVX_TEST_ROM;
    int result = 0;
    EXPECT_EQ(Check(SealedRom(), &result), "Exact Korvex (USA) ROM");
    EXPECT_EQ(result, 1);
}

TEST(ExactRom, HeaderAndDigestAreTheOnesTheCoreChecks) {
    // "NES" 1A, 32 x 16 KiB PRG, no CHR, mapper 4 (MMC3) with no other flags.
    const uint8_t header[16] = {0x4E, 0x45, 0x53, 0x1A, 0x20, 0x00, 0x40, 0x00,
                                0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(std::memcmp(ExactRomHeader, header, 16), 0);
    // The file's first 16 bytes must equal the header constant, not just the constant equal the
    // literal above.
    EXPECT_EQ(std::memcmp(SealedRom().data(), ExactRomHeader, 16), 0);
    uint8_t digest[32];
    // The digest covers the whole file, header included, so it is compared with ExactRomDigest
    // over all ExactRomSize bytes.
    sha256(digest, SealedRom().data(), SealedRom().size());
    EXPECT_EQ(std::memcmp(digest, ExactRomDigest, 32), 0);
    // The core accepts exactly what the check accepts.
    core_machine* core = core_create();
    ASSERT_NE(core, nullptr);
    // core_attach_rom must return 1 for the same bytes, so the frontend check and the core agree
    // on what is accepted.
    EXPECT_EQ(core_attach_rom(core, SealedRom().data(), SealedRom().size()), 1);
    core_destroy(core);
}

// Each case breaks one rule, or two to show which is tested first; every verdict must be 0 with
// the message of the first rule that fails.
TEST(ExactRom, TestsSizeThenHeaderThenDigest) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    std::vector<Case> cases;
    const std::vector<uint8_t>& rom = SealedRom();
    ASSERT_EQ(rom.size(), ExactRomSize);
    {
        std::vector<uint8_t> longer = rom;
        longer.push_back(0);
        cases.push_back({"one byte more", longer, "File size does not match Korvex (USA)"});
        cases.push_back({"one byte less", std::vector<uint8_t>(rom.begin(), rom.end() - 1),
                         "File size does not match Korvex (USA)"});
    }
    {
        std::vector<uint8_t> mapper = rom;
        mapper[6] = 0x10;  // mapper 1
        cases.push_back({"other mapper", mapper, "iNES header does not match Korvex (USA)"});
        // Header bytes 7 to 15 are each set to 1 in turn; every one must fail, so all 16 header
        // bytes are compared, not only the mapper byte.
        for (int i = 7; i < 16; ++i) {
            std::vector<uint8_t> header = rom;
            header[i] = 1;
            cases.push_back({"header byte set", header, "iNES header does not match Korvex (USA)"});
        }
        std::vector<uint8_t> both = mapper;
        both.push_back(0);  // size is tested first
        cases.push_back({"wrong size and header", both, "File size does not match Korvex (USA)"});
    }
    // The first byte after the header, one in the middle and the last byte: flipping the low bit
    // of any of them keeps size and header intact, so only the digest can catch it.
    for (size_t offset : {size_t(16), size_t(300000), rom.size() - 1}) {
        std::vector<uint8_t> payload = rom;
        payload[offset] ^= 0x01;
        cases.push_back({"payload byte changed", payload, "SHA-256 does not match Korvex (USA)"});
    }
    for (const Case& c : cases) {
        // The -1 start shows that Check stored a result, and that the result is 0.
        int result = -1;
        EXPECT_EQ(Check(c.bytes, &result), c.message) << c.what;
        EXPECT_EQ(result, 0) << c.what;
    }
}

TEST(ExactRom, AnEmptyFileIsTheWrongSizeNotUnloaded) {
    // Data points at a real byte while Size is 0, so the image counts as loaded and fails on size
    // rather than as "not loaded".
    uint8_t block = 0;
    const RomImage empty_file{&block, 0};
    char message[256];
    EXPECT_EQ(CheckExactRom(&empty_file, message, sizeof message), 0);
    EXPECT_STREQ(message, "File size does not match Korvex (USA)");
}

TEST(ExactRom, NoImageIsNotLoaded) {
    char message[256];
    EXPECT_EQ(CheckExactRom(nullptr, message, sizeof message), 0);
    EXPECT_STREQ(message, "ROM is not loaded");
    // FreeRomImage sets Data to null and Size to 0, so a freed image is reported just like a null
    // pointer.
    RomImage freed{static_cast<uint8_t*>(std::malloc(16)), 16};
    FreeRomImage(&freed);
    EXPECT_EQ(CheckExactRom(&freed, message, sizeof message), 0);
    EXPECT_STREQ(message, "ROM is not loaded");
}

TEST(ExactRom, CapacityCutsTheVerdictNotTheResult) {
    std::vector<uint8_t> rom = SealedRom();
    const RomImage image{rom.data(), rom.size()};
    char message[8];
    // A capacity of 6 keeps five characters and the terminator, giving "Exact"; with a null buffer
    // or capacity 0, no message is written, yet the result is still 1.
    EXPECT_EQ(CheckExactRom(&image, message, 6), 1);
    EXPECT_STREQ(message, "Exact");
    EXPECT_EQ(CheckExactRom(&image, nullptr, 256), 1);
    EXPECT_EQ(CheckExactRom(&image, message, 0), 1);
}

TEST(ExactRom, TheSealedRomLoadsAndPassesFromAFolderOutsideAscii) {
    // The folder name has a space, a Latin letter with an accent, CJK characters and a character
    // outside the Basic Multilingual Plane (a surrogate pair in UTF-16); the path reaches
    // LoadRomFile as UTF-8.
    TestFolder folder(L" \u00e9\u4f60\u597d\U0001F3AE");
    const std::wstring path = folder / L"Korvex (USA).nes";
    ASSERT_TRUE(WriteFileBytes(path, SealedRom()));
    RomImage image{};
    char message[256];
    ASSERT_EQ(LoadRomFile(WideToUtf8(path.c_str()).c_str(), &image, message, sizeof message), 1) << message;
    EXPECT_EQ(CheckExactRom(&image, message, sizeof message), 1);
    EXPECT_STREQ(message, "Exact Korvex (USA) ROM");
    FreeRomImage(&image);
}

}  // namespace
