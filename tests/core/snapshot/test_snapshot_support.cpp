/*
 * Test helpers for snapshot blobs. save_blob asks the core for the size and then for the bytes;
 * patch_payload writes little-endian values into the payload, and reseal then rewrites the
 * header's length and digest to match. give_distinct_state sets fields in many parts of the
 * machine away from their defaults.
 */
#include "core/snapshot/test_snapshot_support.h"

#include <gtest/gtest.h>

#include "core_interface.h"

// The first call, with no buffer and a size of 0, only reports the size. The second call fills a
// buffer of exactly that size.
std::vector<uint8_t> save_blob(core_machine* m) {
    uint64_t size = 0;
    EXPECT_EQ(core_save_snapshot(m, nullptr, 0, &size), 1);
    std::vector<uint8_t> blob(size);
    EXPECT_EQ(core_save_snapshot(m, blob.data(), blob.size(), &size), 1);
    EXPECT_EQ(size, blob.size());
    return blob;
}

void patch_payload(std::vector<uint8_t>* blob, std::size_t offset, uint64_t value, int width) {
    // The value is written little-endian, so 0x0ABC with a width of 2 becomes BC 0A.
    for (int i = 0; i < width; ++i) (*blob)[kPayloadAt + offset + std::size_t(i)] = uint8_t(value >> (8 * i));
}

void reseal(std::vector<uint8_t>* blob) {
    // The length counts everything after kPayloadAt. It is stored little-endian at header bytes
    // 108 to 115, and the payload's SHA-256 is written starting at byte 116.
    const uint64_t length = blob->size() - kPayloadAt;
    for (int i = 0; i < 8; ++i) (*blob)[108 + std::size_t(i)] = uint8_t(length >> (8 * i));
    sha256(blob->data() + 116, blob->data() + kPayloadAt, length);
}

int load_blob(core_machine* m, const std::vector<uint8_t>& blob) {
    return core_load_snapshot(m, blob.data(), blob.size());
}

void give_distinct_state(core_machine* m) {
    m->cpu.a = 0x5A;
    m->cpu.pc = 0xC123;
    m->mmc3.r[6] = 17;
    m->mmc3.r_known[6] = true;
    m->clock.master += 1200;
    m->ram[0x0123] = 0x99;
    m->chr_ram[0x1FFF] = 0x42;
    m->ciram[0x7FF] = 0x24;
    m->ppu.palette[3] = 0x2C;
    m->ppu.picture[CORE_PICTURE_BYTES - 1] = 0x30;
    m->apu.pulse2.duty = 2;
    m->apu.dropped = 77;
    m->pad.latch_count = 3;
    m->bus.open_bus = 0xEE;
    m->stack_slots[0xF0].valid = true;
    m->stack_slots[0xF0].value = 0x8003;
    m->stack_slots[0xF0].text = "continuation of a call the translation left open";
    // Held samples and a bus log, which a load empties and a refusal keeps.
    m->apu.ring[0] = 1000;
    m->apu.ring[1] = 2000;
    m->apu.ring_write = 2;
    m->apu.ring_count = 2;
    m->bus_log[0].address = 0x2002;
    m->bus_log[0].step = "CODE_OPERAND_LOW_FETCH";
    m->bus_log_count = 1;
}
