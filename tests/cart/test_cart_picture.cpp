// The cartridge's picture through the whole core: CHR-RAM, palettes and
// nametables filled through $2007, the sprite-0 split, the MMC3 IRQ's bottom
// bar, OAM DMA and the controller, as fixed index pictures at two frames.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core_interface.h"
#include "machine.h"
#include "core/test_rom.h"

namespace {

// The buttons of frame f (0 on): none, then Right+Down, then Left+A.
uint8_t pad_for_frame(int f) { return f < 100 ? 0x00 : f < 160 ? 0xA0 : 0x41; }

std::string digest_hex(const uint8_t* picture) {
    uint8_t digest[32];
    sha256(digest, picture, CORE_PICTURE_BYTES);
    std::string hex;
    char byte[3];
    for (uint8_t b : digest) {
        std::snprintf(byte, sizeof byte, "%02x", b);
        hex += byte;
    }
    return hex;
}

class CartPicture : public testing::Test {
protected:
    void SetUp() override {
        // The JAM build's reset takes other cycles: its pictures and sound
        // are not these.
        if (sealed_cart() == nullptr || std::string(sealed_cart()->rom) != KVX_CART_ROM)
            GTEST_SKIP() << "the core is built for another ROM than the default build";
        machine = make_attached_machine();
    }
    // Runs frames until `frames` have completed, then copies the picture.
    void run_to_frame(int frames) {
        for (; done < frames; ++done) {
            run_result r{};
            ASSERT_EQ(core_run_frame(machine.get(), pad_for_frame(done), 0, 0, &r), 1);
            ASSERT_EQ(r.trap_kind, 0u) << machine->trap.message;
            ASSERT_EQ(r.completed, 1);
        }
        ASSERT_EQ(core_copy_frame(machine.get(), picture, sizeof picture), 1);
    }
    uint8_t at(int line, int column) const { return picture[line * 256 + column]; }

    machine_ptr machine;
    int done = 0;
    uint8_t picture[CORE_PICTURE_BYTES];
};

constexpr uint8_t kWhite = 0x30;
constexpr uint8_t kBackdrop = 0x0C;

}  // namespace

TEST_F(CartPicture, FixedPicturesAtFrames90And200) {
    run_to_frame(90);
    // The bar's line (row 3) that sprite 0 hits, and the bottom bar's line.
    for (int column = 0; column < 256; ++column) {
        ASSERT_EQ(at(24, column), kWhite) << column;
        ASSERT_EQ(at(203, column), kWhite) << column;
    }
    EXPECT_EQ(digest_hex(picture), "1f34b2e6a90f839bfe3ddc1a7027623956a1a0716cdade8490028d833a73929b");

    run_to_frame(200);
    for (int column = 0; column < 256; ++column) ASSERT_EQ(at(24, column), kWhite) << column;
    EXPECT_EQ(at(20, 0), kBackdrop);
    EXPECT_EQ(digest_hex(picture), "ec5da2078b37b416467616a6af1fc5a339fb2f1b466eace32543850bdb42fde1");
}
