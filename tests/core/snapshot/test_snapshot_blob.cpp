// Snapshot blobs: sizes, the save and load guards, every header refusal in
// check order, and what an accepted load replaces.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "core/failing_allocation.h"
#include "snapshot/snapshot.h"
#include "core/test_rom.h"
#include "core/snapshot/test_snapshot_support.h"

namespace {

// What a refused load must leave as it was, beyond the machine's own blob.
struct kept_fields {
    // The whole saved blob before the load. Comparing it after a refused load catches any change
    // to state that the snapshot carries.
    std::vector<uint8_t> blob;
    // An accepted load empties the audio ring and the bus log and clears last_trap_kind, so these
    // are checked outside the blob.
    uint64_t ring_count;
    int16_t ring0;
    uint64_t bus_log_count;
    uint32_t last_trap_kind;
    // Compared as a pointer because an accepted load repoints prg.data at prg_copy; a refused load
    // must leave it where it was.
    const uint8_t* prg_data;
    uint8_t prg_byte;

    // Takes the snapshot in field order; save_blob is the first member, so the blob is read before
    // the other fields.
    static kept_fields of(core_machine* m) {
        return {save_blob(m), m->apu.ring_count, m->apu.ring[0], m->bus_log_count, m->last_trap_kind,
                m->prg.data,  m->prg_copy[12345]};
    }
    // Besides every captured field, a refused load must leave the machine attached and not
    // running, the only state in which loads are taken.
    void expect_same(core_machine* m) const {
        EXPECT_EQ(save_blob(m), blob);
        EXPECT_EQ(m->apu.ring_count, ring_count);
        EXPECT_EQ(m->apu.ring[0], ring0);
        EXPECT_EQ(m->bus_log_count, bus_log_count);
        EXPECT_EQ(m->last_trap_kind, last_trap_kind);
        EXPECT_EQ(m->prg.data, prg_data);
        EXPECT_EQ(m->prg_copy[12345], prg_byte);
        EXPECT_TRUE(m->attached);
        EXPECT_FALSE(m->running);
    }
};

// Returns the SHA-256 of the text as a 32-byte string, the form in which the header holds an
// identity digest, so a case can write another build's or title's identity over the stored one.
std::string identity_digest_of(const char* text) {
    uint8_t digest[32];
    sha256(digest, text, std::strlen(text));
    return std::string(reinterpret_cast<const char*>(digest), 32);
}

// Overwrites in place with no bounds check: the caller must keep at plus the string's length
// inside the blob.
void put(std::vector<uint8_t>* blob, std::size_t at, const std::string& bytes) {
    std::memcpy(blob->data() + at, bytes.data(), bytes.size());
}

}  // namespace

// With an empty trap context and an empty guard text the blob has its fixed size. Each text then
// adds exactly its length: 3 for "abc" and 5 for "guard" give 76578.
TEST(SnapshotBlob, EmptyTextsGiveTheFixedSizeAndSaveAgreesWithSize) {
    machine_ptr m = make_attached_machine();
    EXPECT_EQ(core_snapshot_size(m.get()), 76570u);
    const std::vector<uint8_t> blob = save_blob(m.get());
    EXPECT_EQ(blob.size(), 76570u);
    EXPECT_EQ(std::memcmp(blob.data(), "KVXV09S1", 8), 0);
    // The version is a four-byte little-endian 1: byte 8 holds it and bytes 9 to 11 are zero.
    EXPECT_EQ(blob[8], 1);
    EXPECT_EQ(blob[9] | blob[10] | blob[11], 0);

    m->trap.code = 2;
    m->trap.context = "abc";
    m->stack_dispatch.active = true;
    m->stack_dispatch.guard_text = "guard";
    EXPECT_EQ(core_snapshot_size(m.get()), 76570u + 3 + 5);
}

// A null, unattached or running machine gives size 0, and the save returns 0 and overwrites the 99
// in size with 0.
TEST(SnapshotBlob, SaveGuardsAndSizeQuery) {
    uint64_t size = 99;
    EXPECT_EQ(core_snapshot_size(nullptr), 0u);
    EXPECT_EQ(core_save_snapshot(nullptr, nullptr, 0, &size), 0);
    EXPECT_EQ(size, 0u);

    machine_ptr unattached = make_machine();
    size = 99;
    EXPECT_EQ(core_snapshot_size(unattached.get()), 0u);
    EXPECT_EQ(core_save_snapshot(unattached.get(), nullptr, 0, &size), 0);
    EXPECT_EQ(size, 0u);

    machine_ptr m = make_attached_machine();
    m->running = true;
    size = 99;
    EXPECT_EQ(core_snapshot_size(m.get()), 0u);
    EXPECT_EQ(core_save_snapshot(m.get(), nullptr, 0, &size), 0);
    EXPECT_EQ(size, 0u);
    m->running = false;

    EXPECT_EQ(core_save_snapshot(m.get(), nullptr, 0, nullptr), 1);
    // One byte short of the blob: the save fails and reports the 76570 bytes it needs, and the
    // buffer's first byte is left at 0xAA.
    std::vector<uint8_t> small(76569, 0xAA);
    EXPECT_EQ(core_save_snapshot(m.get(), small.data(), small.size(), &size), 0);
    EXPECT_EQ(size, 76570u);
    EXPECT_EQ(small[0], 0xAA);
}

TEST(SnapshotBlob, SaveLoadSaveIsByteIdentical) {
    machine_ptr source = make_attached_machine();
    give_distinct_state(source.get());
    source->trap.code = 4;
    source->trap.bank = 62;
    source->trap.tag = "V06/TGROM-MMC3C";
    // The blob holds only 4096 characters, so the loaded message is 4096 'x' and a second save
    // reproduces the same blob byte for byte.
    source->trap.message = std::string(5000, 'x');  // cut to 4096 on the way
    const std::vector<uint8_t> blob = save_blob(source.get());

    machine_ptr target = make_attached_machine();
    ASSERT_EQ(load_blob(target.get(), blob), 1);
    EXPECT_EQ(save_blob(target.get()), blob);
    EXPECT_EQ(target->trap.message, std::string(4096, 'x'));
    EXPECT_EQ(target->stack_slots[0xF0].text, source->stack_slots[0xF0].text);
}

// Refused in turn: a null machine, null data, 147 bytes (short of the header, whose payload digest
// reaches offset 147), one byte short, and a running machine. None of them may touch the machine.
TEST(SnapshotBlob, LoadGuardsRefuseInOrderAndChangeNothing) {
    machine_ptr source = make_attached_machine();
    give_distinct_state(source.get());
    const std::vector<uint8_t> blob = save_blob(source.get());

    EXPECT_EQ(core_load_snapshot(nullptr, blob.data(), blob.size()), 0);

    machine_ptr m = make_attached_machine();
    const kept_fields before = kept_fields::of(m.get());
    EXPECT_EQ(core_load_snapshot(m.get(), nullptr, blob.size()), 0);
    EXPECT_EQ(core_load_snapshot(m.get(), blob.data(), 147), 0);
    EXPECT_EQ(core_load_snapshot(m.get(), blob.data(), blob.size() - 1), 0);
    m->running = true;
    EXPECT_EQ(load_blob(m.get(), blob), 0);
    m->running = false;
    before.expect_same(m.get());

    // An unattached machine refuses even a good blob and keeps its power-on values: pc 0 and no
    // PRG data.
    machine_ptr unattached = make_machine();
    EXPECT_EQ(load_blob(unattached.get(), blob), 0);
    EXPECT_FALSE(unattached->attached);
    EXPECT_EQ(unattached->cpu.pc, 0u);
    EXPECT_EQ(unattached->prg.data, nullptr);
}

// Each case damages one field of a good blob. The offsets follow the header: magic 0 to 7, version
// 8 to 11, three 32-byte digests at 12, 44 and 76, then the payload length at 108 to 115.
// Multi-byte fields are hit at their first and last byte.
TEST(SnapshotBlob, EveryDamagedHeaderFieldIsRefusedAndChangesNothing) {
    machine_ptr source = make_attached_machine();
    give_distinct_state(source.get());
    const std::vector<uint8_t> good = save_blob(source.get());

    struct damage {
        const char* name;
        std::function<void(std::vector<uint8_t>*)> apply;
    };
    std::vector<damage> cases;
    for (std::size_t i = 0; i < 8; ++i)
        cases.push_back({"magic byte", [i](std::vector<uint8_t>* b) { (*b)[i] ^= 0x01; }});
    cases.push_back({"version 2", [](std::vector<uint8_t>* b) { (*b)[8] = 2; }});
    cases.push_back({"version 0", [](std::vector<uint8_t>* b) { (*b)[8] = 0; }});
    cases.push_back({"version high byte", [](std::vector<uint8_t>* b) { (*b)[11] = 1; }});
    for (std::size_t at : {std::size_t(12), std::size_t(43)})
        cases.push_back({"ROM-file digest", [at](std::vector<uint8_t>* b) { (*b)[at] ^= 0x80; }});
    for (std::size_t at : {std::size_t(44), std::size_t(75)})
        cases.push_back({"ROM identity digest", [at](std::vector<uint8_t>* b) { (*b)[at] ^= 0x80; }});
    for (std::size_t at : {std::size_t(76), std::size_t(107)})
        cases.push_back({"core identity digest", [at](std::vector<uint8_t>* b) { (*b)[at] ^= 0x80; }});
    cases.push_back({"payload length one more", [](std::vector<uint8_t>* b) { ++(*b)[108]; }});
    cases.push_back({"payload length high byte", [](std::vector<uint8_t>* b) { (*b)[115] = 1; }});
    cases.push_back({"payload digest", [](std::vector<uint8_t>* b) { (*b)[147] ^= 0x01; }});
    cases.push_back({"payload byte", [](std::vector<uint8_t>* b) { (*b)[kPayloadAt + 103 + 0x123] ^= 0x01; }});
    cases.push_back({"last payload byte", [](std::vector<uint8_t>* b) { b->back() ^= 0x01; }});
    cases.push_back({"cut by one byte", [](std::vector<uint8_t>* b) { b->pop_back(); }});
    cases.push_back({"cut inside the header", [](std::vector<uint8_t>* b) { b->resize(147); }});
    cases.push_back({"one byte appended", [](std::vector<uint8_t>* b) { b->push_back(0); }});
    // A correct digest of another core's identity text rather than a flipped bit, so the refusal
    // comes from the identity comparison itself.
    cases.push_back({"another core build", [](std::vector<uint8_t>* b) {
                         put(b, 76, identity_digest_of(
                                        "KVX Static Core v0.9|revision_sha256=00000000000000000000000000000000"
                                        "00000000000000000000000000000000|cycle_stepped_bus=1"));
                     }});
    // The other title's identity: the game's for a core built for the
    // cartridge, the cartridge's for one built for a dump.
    cases.push_back({"the other ROM identity", [](std::vector<uint8_t>* b) {
                         const std::string game = identity_digest_of(
                             "Korvex (USA)|NES-TGROM-01|MMC3C|NTSC|PRG-ROM=524288|CHR-RAM=8192|PRG-RAM=0");
                         const std::string cart = identity_digest_of(
                             "KVX TestCart|NES-TGROM-01|MMC3C|NTSC|PRG-ROM=524288|CHR-RAM=8192|PRG-RAM=0");
                         // Writes whichever of the two digests the blob does not already hold, so
                         // the case damages bytes 44 to 75 for either build.
                         put(b, 44, std::string(b->begin() + 44, b->begin() + 76) == game ? cart : game);
                     }});
    // reseal makes the header consistent with the empty payload, so only the payload's own content
    // can refuse it.
    cases.push_back({"empty payload", [](std::vector<uint8_t>* b) {
                         b->resize(kPayloadAt);
                         reseal(b);
                     }});

    machine_ptr m = make_attached_machine();
    // Non-empty ring, log and trap kind, which an accepted load would clear; expect_same then
    // shows that each refused load left them alone.
    m->apu.ring[0] = 321;
    m->apu.ring_write = 1;
    m->apu.ring_count = 1;
    m->bus_log_count = 1;
    m->last_trap_kind = 8;
    const kept_fields before = kept_fields::of(m.get());
    for (const damage& d : cases) {
        SCOPED_TRACE(d.name);
        std::vector<uint8_t> blob = good;
        d.apply(&blob);
        EXPECT_EQ(load_blob(m.get(), blob), 0);
        before.expect_same(m.get());
    }
    // The undamaged blob still loads into the same machine, so the refusals came from the damage
    // and not from m's state.
    EXPECT_EQ(load_blob(m.get(), good), 1);
}

TEST(SnapshotBlob, AcceptedLoadReplacesStateAndEmptiesRingAndLog) {
    machine_ptr source = make_attached_machine();
    give_distinct_state(source.get());
    const std::vector<uint8_t> blob = save_blob(source.get());

    machine_ptr m = make_attached_machine();
    m->apu.ring_count = 3;
    m->apu.ring_write = 3;
    m->apu.ring[2] = 5;
    m->bus_log_count = 2;
    m->bus_log[1].address = 0x4016;
    m->last_trap_kind = 8;
    m->trap.code = 3;
    m->trap.message = "an earlier trap";
    ASSERT_EQ(load_blob(m.get(), blob), 1);

    EXPECT_EQ(core_audio_available(m.get()), 0u);
    EXPECT_EQ(m->apu.ring_read, 0u);
    EXPECT_EQ(m->apu.ring_write, 0u);
    for (int16_t sample : m->apu.ring) ASSERT_EQ(sample, 0);
    EXPECT_EQ(m->bus_log_count, 0u);
    EXPECT_EQ(m->bus_log[0].address, 0u);
    EXPECT_EQ(m->bus_log[1].address, 0u);
    // dropped is taken from the blob, unlike the ring contents and positions, which are zeroed.
    EXPECT_EQ(m->apu.dropped, 77u);
    EXPECT_EQ(m->trap.code, 0u);
    EXPECT_TRUE(m->trap.message.empty());
    EXPECT_EQ(m->last_trap_kind, 0u);
    EXPECT_EQ(core_last_trap_kind(m.get()), 0);
    EXPECT_EQ(m->prg.data, m->prg_copy);
    EXPECT_EQ(m->prg.size, 524288u);
    EXPECT_EQ(m->cpu.pc, 0xC123);
    EXPECT_EQ(m->ram[0x0123], 0x99);
    EXPECT_EQ(m->ppu.picture[CORE_PICTURE_BYTES - 1], 0x30);
    EXPECT_TRUE(m->attached);
    EXPECT_FALSE(m->running);
}

// With fail_next_allocation set, the next allocation throws. std::bad_alloc leaves load and save
// as an exception rather than a return code. The machine is unchanged afterwards, and the save has
// already written 0 to size.
TEST(SnapshotBlob, AllocationFailureReachesTheCallerAndChangesNothing) {
    machine_ptr source = make_attached_machine();
    give_distinct_state(source.get());
    const std::vector<uint8_t> blob = save_blob(source.get());

    machine_ptr m = make_attached_machine();
    const kept_fields before = kept_fields::of(m.get());
    fail_next_allocation = true;
    EXPECT_THROW(load_blob(m.get(), blob), std::bad_alloc);
    fail_next_allocation = false;
    before.expect_same(m.get());

    uint64_t size = 99;
    std::vector<uint8_t> buffer(blob.size());
    fail_next_allocation = true;
    EXPECT_THROW(core_save_snapshot(m.get(), buffer.data(), buffer.size(), &size), std::bad_alloc);
    fail_next_allocation = false;
    EXPECT_EQ(size, 0u);
    before.expect_same(m.get());
}
