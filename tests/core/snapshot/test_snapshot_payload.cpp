// The snapshot payload: where each field lands, its encodings, texts and
// the parse's own checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/test_rom.h"
#include "core/snapshot/test_snapshot_support.h"

namespace {

// Reads width bytes as a little-endian number, where offset counts from the payload's start. The
// loop goes from the highest byte down. For example, bytes EF BE at offsets 10 and 11 give 0xBE
// and then 0xBE << 8 | 0xEF = 0xBEEF.
uint64_t payload_value(const std::vector<uint8_t>& blob, std::size_t offset, int width) {
    uint64_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = value << 8 | blob[kPayloadAt + offset + std::size_t(i)];
    return value;
}

// A blob with one payload field rewritten and the header sealed again.
std::vector<uint8_t> patched(std::vector<uint8_t> blob, std::size_t offset, uint64_t value, int width) {
    // The reseal is what lets the changed payload still carry a matching length and SHA-256 digest
    // in its header.
    patch_payload(&blob, offset, value, width);
    reseal(&blob);
    return blob;
}

}  // namespace

// Each case changes one field on a fresh machine and checks the saved bytes at its payload offset.
// It then loads those bytes into a second machine and saves again to compare.
TEST(SnapshotPayload, FieldsLandAtTheirOffsets) {
    struct placement {
        const char* name;
        std::function<void(core_machine*)> set;
        std::size_t offset;
        int width;
        uint64_t expected;
    };
    // Array offsets are base plus index. chr_ram starts at 2151, so element 8191 lands on 10342,
    // just before ciram at 10343. Sprite entries are 8 bytes wide, so next_sprites[7].pattern_hi
    // sits at 12823 + 8*7 + 6.
    const std::vector<placement> cases = {
        {"cpu.s", [](core_machine* m) { m->cpu.s = 0xA7; }, 8, 1, 0xA7},
        {"cpu.pc", [](core_machine* m) { m->cpu.pc = 0xBEEF; }, 10, 2, 0xBEEF},
        {"cpu.apu_irq_line", [](core_machine* m) { m->cpu.apu_irq_line = true; }, 13, 1, 1},
        {"mmc3.bank_select", [](core_machine* m) { m->mmc3.bank_select = 0xC6; }, 14, 1, 0xC6},
        {"mmc3.r[7]", [](core_machine* m) { m->mmc3.r[7] = 0x3D; }, 23, 1, 0x3D},
        {"mmc3.r_known[7]", [](core_machine* m) { m->mmc3.r_known[7] = true; }, 31, 1, 1},
        {"mmc3.irq_latch", [](core_machine* m) { m->mmc3.irq_latch = 0x81; }, 36, 1, 0x81},
        {"mmc3.irq_pending_known", [](core_machine* m) { m->mmc3.irq_pending_known = true; }, 45, 1, 1},
        {"mmc3.a12_fall_cpu_cycle", [](core_machine* m) { m->mmc3.a12_fall_cpu_cycle = 0x0102030405060708; }, 47, 8,
         0x0102030405060708},
        {"clock.master", [](core_machine* m) { m->clock.master = 0x1122334455667788; }, 95, 8, 0x1122334455667788},
        {"ram[0]", [](core_machine* m) { m->ram[0] = 0x6E; }, 103, 1, 0x6E},
        {"chr_ram[8191]", [](core_machine* m) { m->chr_ram[8191] = 0x6F; }, 2151 + 8191, 1, 0x6F},
        {"ciram[0]", [](core_machine* m) { m->ciram[0] = 0x70; }, 10343, 1, 0x70},
        {"ppu.ctrl", [](core_machine* m) { m->ppu.ctrl = 0x90; }, 12391, 1, 0x90},
        {"ppu.t", [](core_machine* m) { m->ppu.t = 0x7ABC; }, 12399, 2, 0x7ABC},
        {"ppu.fine_x", [](core_machine* m) { m->ppu.fine_x = 5; }, 12401, 1, 5},
        {"ppu.dot", [](core_machine* m) { m->ppu.dot = 257; }, 12405, 2, 257},
        {"ppu.vblank_count", [](core_machine* m) { m->ppu.vblank_count = 0xABCDEF; }, 12417, 8, 0xABCDEF},
        {"ppu.oam[255]", [](core_machine* m) { m->ppu.oam[255] = 0xF1; }, 12427 + 255, 1, 0xF1},
        {"ppu.palette[31]", [](core_machine* m) { m->ppu.palette[31] = 0x3F; }, 12715 + 31, 1, 0x3F},
        {"ppu.attr_shift_hi", [](core_machine* m) { m->ppu.attr_shift_hi = 0x8001; }, 12753, 2, 0x8001},
        {"ppu.pattern_latch_hi", [](core_machine* m) { m->ppu.pattern_latch_hi = 0x5C; }, 12758, 1, 0x5C},
        {"ppu.sprites[0].tile", [](core_machine* m) { m->ppu.sprites[0].tile = 0x77; }, 12760, 1, 0x77},
        {"ppu.next_sprites[7].pattern_hi", [](core_machine* m) { m->ppu.next_sprites[7].pattern_hi = 0x78; },
         12823 + 56 + 6, 1, 0x78},
        {"ppu.next_sprite_count", [](core_machine* m) { m->ppu.next_sprite_count = 8; }, 12888, 1, 8},
        {"ppu.picture[0]", [](core_machine* m) { m->ppu.picture[0] = 0x21; }, 12889, 1, 0x21},
        {"apu.pulse1.timer", [](core_machine* m) { m->apu.pulse1.timer = 0x0ABC; }, 74329 + 5, 2, 0x0ABC},
        {"apu.pulse1.envelope.decay", [](core_machine* m) { m->apu.pulse1.envelope.decay = 9; }, 74329 + 13, 1, 9},
        {"apu.pulse2.output", [](core_machine* m) { m->apu.pulse2.output = 11; }, 74350 + 20, 1, 11},
        {"apu.triangle.period", [](core_machine* m) { m->apu.triangle.period = 0x5A5; }, 74376, 2, 0x5A5},
        {"apu.triangle.output", [](core_machine* m) { m->apu.triangle.output = 13; }, 74382, 1, 13},
        {"apu.noise.lfsr", [](core_machine* m) { m->apu.noise.lfsr = 0x4321; }, 74390, 2, 0x4321},
        {"apu.noise.output", [](core_machine* m) { m->apu.noise.output = 7; }, 74399, 1, 7},
        {"apu.dmc.remaining",
         [](core_machine* m) {
             m->apu.dmc.address = 0xC000;  // a sample under way
             m->apu.dmc.remaining = 0x321;
         },
         74415, 2, 0x321},
        {"apu.dmc.disable_delay", [](core_machine* m) { m->apu.dmc.disable_delay = 2; }, 74425, 1, 2},
        {"apu.frame.counter", [](core_machine* m) { m->apu.frame.counter = 29000; }, 74429, 4, 29000},
        {"apu.frame.write_value", [](core_machine* m) { m->apu.frame.write_value = 0xC0; }, 74434, 1, 0xC0},
        {"apu.dropped", [](core_machine* m) { m->apu.dropped = 0xDD; }, 74451, 8, 0xDD},
        {"apu.last_sample", [](core_machine* m) { m->apu.last_sample = 0x7123; }, 74459, 2, 0x7123},
        {"pad.bits_read[1]", [](core_machine* m) { m->pad.bits_read[1] = 6; }, 74466, 1, 6},
        {"pad.dmc_conflict_count", [](core_machine* m) { m->pad.dmc_conflict_count = 0x99; }, 74484, 8, 0x99},
        {"bus.address", [](core_machine* m) { m->bus.address = 0x4017; }, 74495, 2, 0x4017},
        {"dma.dmc_in_oam", [](core_machine* m) { m->dma.dmc_in_oam = 0x55; }, 74529, 8, 0x55},
        {"bus.open_bus", [](core_machine* m) { m->bus.open_bus = 0xA9; }, 74537, 1, 0xA9},
        {"trap.code", [](core_machine* m) { m->trap.code = 11; }, 74538, 2, 11},
        {"trap.address", [](core_machine* m) { m->trap.address = 0x2007; m->trap.code = 8; }, 74543, 2, 0x2007},
        {"stack_slots[255].value",
         [](core_machine* m) {
             // A slot is 7 bytes at kStackSlotsAt + 7*i. Byte 0 holds the valid flag (see the bool
             // list below) and the 2-byte value starts at byte 1, so the flag is set along with
             // the value.
             m->stack_slots[255].valid = true;
             m->stack_slots[255].value = 0x9ABC;
         },
         kStackSlotsAt + 7 * 255 + 1, 2, 0x9ABC},
        {"stack_dispatch.targets[31]",
         [](core_machine* m) {
             // The list is made active and given a count of 32, so index 31 falls within the used
             // targets. Targets are 2 bytes each, so targets[31] starts at byte 62.
             m->stack_dispatch.active = true;
             m->stack_dispatch.target_count = 32;
             m->stack_dispatch.targets[31] = 0xE123;
         },
         kDispatchTargetsAt + 62, 2, 0xE123},
    };
    for (const placement& c : cases) {
        SCOPED_TRACE(c.name);
        machine_ptr m = make_attached_machine();
        c.set(m.get());
        const std::vector<uint8_t> blob = save_blob(m.get());
        // The comparison is little-endian, as payload_value reads it.
        EXPECT_EQ(payload_value(blob, c.offset, c.width), c.expected);
        // And it reads back into the same field.
        machine_ptr other = make_attached_machine();
        // A byte-identical resave shows the load put each byte back into the field it came from.
        ASSERT_EQ(load_blob(other.get(), blob), 1);
        EXPECT_EQ(save_blob(other.get()), blob);
    }
}

// A scanline of -1 is saved as FF FF at 12403 and 12404. The target starts at 100, so reading -1
// back proves the load overwrote it with the sign kept.
TEST(SnapshotPayload, SignedFieldsTravelAsTwosComplement) {
    machine_ptr m = make_attached_machine();
    m->ppu.scanline = -1;
    const std::vector<uint8_t> blob = save_blob(m.get());
    EXPECT_EQ(blob[kPayloadAt + 12403], 0xFF);
    EXPECT_EQ(blob[kPayloadAt + 12404], 0xFF);
    machine_ptr other = make_attached_machine();
    other->ppu.scanline = 100;
    ASSERT_EQ(load_blob(other.get(), blob), 1);
    EXPECT_EQ(other->ppu.scanline, -1);
}

// Every listed offset holds a bool. Writing 2 there and resealing must make the load refuse.
TEST(SnapshotPayload, EveryBoolByteOfTwoIsRefused) {
    std::vector<std::size_t> bools = {12, 13, 15, 33, 35, 37, 39, 40, 41, 42, 43, 44, 45, 46, 12402, 12415,
                                      12416, 12425, 12426};
    // The r_known[0..7] flags sit at 24 to 31, which agrees with r_known[7] at 31 above.
    for (std::size_t i = 0; i < 8; ++i) bools.push_back(24 + i);
    // There are 16 sprite entries of 8 bytes each, starting at 12759, and the flag is byte 7 of
    // each entry.
    for (std::size_t i = 0; i < 16; ++i) bools.push_back(12759 + 8 * i + 7);
    // Both pulse channels share one layout, at 74329 and at 74350, so the same seven relative
    // offsets apply to each.
    for (std::size_t pulse : {std::size_t(74329), std::size_t(74350)})
        for (std::size_t at : {0, 8, 9, 11, 14, 16, 18}) bools.push_back(pulse + at);
    for (std::size_t at : {74371, 74372, 74375, 74383, 74384, 74393, 74394, 74396, 74400, 74401, 74402, 74418,
                           74421, 74422, 74423, 74426, 74427, 74428, 74467, 74492, 74493, 74494})
        bools.push_back(at);
    // The valid byte of each of the 256 stack slots.
    for (std::size_t i = 0; i < 256; ++i) bools.push_back(kStackSlotsAt + 7 * i);
    bools.push_back(kDispatchActiveAt);

    machine_ptr source = make_attached_machine();
    const std::vector<uint8_t> good = save_blob(source.get());
    machine_ptr m = make_attached_machine();
    for (std::size_t at : bools) {
        SCOPED_TRACE(at);
        // A saved value above 1 would mean the offset is not a bool byte, so the list itself is
        // checked here.
        ASSERT_LE(good[kPayloadAt + at], 1);
        EXPECT_EQ(load_blob(m.get(), patched(good, at, 2, 1)), 0);
    }
    // After every refusal, the unchanged blob still loads into the same machine.
    EXPECT_EQ(load_blob(m.get(), good), 1);
}

TEST(SnapshotPayload, ReservedFieldsAndLengthAreChecked) {
    machine_ptr m = make_attached_machine();
    const std::vector<uint8_t> good = save_blob(m.get());
    // Payload bytes 0 to 4 must keep their saved values. A width-4 patch at offset 1 writes 01 00
    // 00 00 over bytes 1 to 4.
    EXPECT_EQ(load_blob(m.get(), patched(good, 0, 1, 1)), 0);
    EXPECT_EQ(load_blob(m.get(), patched(good, 1, 1, 4)), 0);
    EXPECT_EQ(load_blob(m.get(), patched(good, 4, 0x80, 1)), 0);

    // The blob is one byte longer or one byte shorter, each resealed so the header agrees. The
    // load still refuses both, so the payload must be exactly its expected size.
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    reseal(&longer);
    EXPECT_EQ(load_blob(m.get(), longer), 0);
    std::vector<uint8_t> shorter = good;
    shorter.pop_back();
    reseal(&shorter);
    EXPECT_EQ(load_blob(m.get(), shorter), 0);
    EXPECT_EQ(load_blob(m.get(), good), 1);
}

// The trap code is saved as 5 and then patched. 11 is accepted and the loaded last_trap_kind
// becomes 7, while 12 is refused.
TEST(SnapshotPayload, TrapCodeAndTargetCountLimits) {
    machine_ptr m = make_attached_machine();
    m->trap.code = 5;
    m->stack_dispatch.active = true;
    m->stack_dispatch.target_count = 1;
    m->stack_dispatch.targets[0] = 0x8123;
    const std::vector<uint8_t> good = save_blob(m.get());

    machine_ptr target = make_attached_machine();
    EXPECT_EQ(load_blob(target.get(), patched(good, 74538, 11, 2)), 1);
    EXPECT_EQ(target->last_trap_kind, 7u);
    EXPECT_EQ(load_blob(target.get(), patched(good, 74538, 12, 2)), 0);
    // 0x10B has a low byte of 11 and a high byte of 1. Its refusal shows both bytes of the code
    // are read, not just the low one.
    EXPECT_EQ(load_blob(target.get(), patched(good, 74538, 0x10B, 2)), 0);

    // A target count of 32 is accepted and 33 is refused.
    EXPECT_EQ(load_blob(target.get(), patched(good, kDispatchCountAt, 32, 4)), 1);
    EXPECT_EQ(target->stack_dispatch.target_count, 32u);
    EXPECT_EQ(load_blob(target.get(), patched(good, kDispatchCountAt, 33, 4)), 0);
}

TEST(SnapshotPayload, TextsAreCappedAndTheirLengthsChecked) {
    machine_ptr m = make_attached_machine();
    m->trap.code = 2;
    // 5000 characters are saved as 4096. The blob is exactly those 4096 text bytes longer than
    // 76570.
    m->trap.context = std::string(5000, 'c');
    const std::vector<uint8_t> blob = save_blob(m.get());
    EXPECT_EQ(payload_value(blob, kTrapContextAt, 4), 4096u);
    EXPECT_EQ(blob.size(), 76570u + 4096);

    machine_ptr target = make_attached_machine();
    ASSERT_EQ(load_blob(target.get(), blob), 1);
    EXPECT_EQ(target->trap.context, std::string(4096, 'c'));

    // Length 4097 with 4097 bytes present is still refused.
    std::vector<uint8_t> over = blob;
    // The extra byte goes right after the 4-byte length field, so 4097 text bytes really follow.
    // This way the refusal comes from the length cap, not from a short payload.
    over.insert(over.begin() + std::ptrdiff_t(kPayloadAt + kTrapContextAt + 4), 'c');
    patch_payload(&over, kTrapContextAt, 4097, 4);
    reseal(&over);
    EXPECT_EQ(load_blob(target.get(), over), 0);

    // A length past the payload's end is refused without reading past it.
    machine_ptr plain = make_attached_machine();
    const std::vector<uint8_t> empty_texts = save_blob(plain.get());
    EXPECT_EQ(load_blob(target.get(), patched(empty_texts, kGuardTextAt, 1, 4)), 0);

    // Text bytes of any value are taken as they are.
    std::vector<uint8_t> binary = blob;
    // A little-endian 0x00FF writes FF and then 00 as the first two text bytes.
    patch_payload(&binary, kTrapContextAt + 4, 0x00FF, 2);
    reseal(&binary);
    ASSERT_EQ(load_blob(target.get(), binary), 1);
    // An explicit length of 3 keeps the embedded zero in the expected string.
    EXPECT_EQ(target->trap.context.substr(0, 3), std::string("\xFF\0c", 3));
}

TEST(SnapshotPayload, EveryFixedFieldIsReadBackIntoItsOwnPlace) {
    // Each byte of the fixed part is changed to a value the machine accepts;
    // the loaded machine must then save exactly the changed payload. A field
    // that the parse skipped, swapped or widened would save its old bytes.
    machine_ptr source = make_attached_machine();
    give_distinct_state(source.get());
    source->trap.code = 3;
    // A DMC that has started a sample, so its count and request may change.
    source->apu.dmc.address = 0xC000;
    const std::vector<uint8_t> base = save_blob(source.get());

    std::vector<std::size_t> offsets;
    auto add_range = [&](std::size_t from, std::size_t to) {
        for (std::size_t at = from; at < to; ++at) offsets.push_back(at);
    };
    // Byte arrays by their first and last bytes, every other field whole.
    add_range(5, 103);
    // ram covers 103 to 2150, chr_ram 2151 to 10342, and ciram 10343 to 12390.
    for (std::size_t at : {103, 2150, 2151, 10342, 10343, 12390}) offsets.push_back(at);
    add_range(12391, 12427);
    // oam covers 12427 to 12682 and palette 12715 to 12746, with a 32-byte array between them.
    for (std::size_t at : {12427, 12682, 12683, 12714, 12715, 12746}) offsets.push_back(at);
    add_range(12747, 12889);
    // picture covers 12889 to 74328. After it, every byte up to the texts is checked.
    for (std::size_t at : {12889, 74328}) offsets.push_back(at);
    add_range(74329, kTrapContextAt);
    // Bytes no single change can move within range: the high bytes of
    // ppu.vblank_count, apu.frame.counter, apu.resample_acc and trap.code;
    // the noise and DMC periods and their table indexes, which must agree;
    // the DMA and read-cycle flags, clear between frames.
    const std::vector<std::size_t> fixed = {12423, 12424, 74385, 74386, 74387, 74403, 74404, 74405, 74431, 74432,
                                            74446, 74447, 74448, 74449, 74450, 74492, 74493, 74494, 74539};

    machine_ptr m = make_attached_machine();
    for (std::size_t at : offsets) {
        SCOPED_TRACE(at);
        bool accepted = false;
        const uint8_t old = base[kPayloadAt + at];
        // There are ten candidates: single-bit flips, all bits flipped, and plus or minus one,
        // wrapping within a byte. The first one the load accepts is used. For a bool holding 1,
        // the first candidate, 1 ^ 1 = 0, is already accepted.
        for (int value : {old ^ 0x01, old ^ 0x02, old ^ 0x04, old ^ 0x10, old ^ 0x20, old ^ 0x40, old ^ 0x80,
                          old ^ 0xFF, (old + 1) & 0xFF, (old - 1) & 0xFF}) {
            std::vector<uint8_t> blob = base;
            blob[kPayloadAt + at] = uint8_t(value);
            reseal(&blob);
            // A refused candidate is skipped. The refused load leaves m to be overwritten by the
            // next candidate that loads.
            if (load_blob(m.get(), blob) != 1) continue;
            accepted = true;
            // The resave must match the changed blob exactly.
            ASSERT_EQ(save_blob(m.get()), blob);
            break;
        }
        const bool expected_fixed = std::find(fixed.begin(), fixed.end(), at) != fixed.end();
        // An offset outside fixed must accept some candidate, and every offset in fixed must
        // refuse all ten.
        EXPECT_EQ(accepted, !expected_fixed);
    }
}
