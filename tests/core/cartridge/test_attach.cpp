// ROM attach: the exact dump is accepted, everything else refused untouched.
#include <gtest/gtest.h>

#include <cstring>

#include "machine.h"
#include "cartridge/rom.h"
#include "core/test_rom.h"

namespace {

// The state a refused attach must leave alone, compared field by field.
void expect_same_state(const core_machine& a, const core_machine& b) {
    // The CPU, mapper and clock blocks, work RAM and the PRG copy are compared byte for byte, and
    // the pointer and scalar fields are checked one by one, so a refused attach that ran any reset
    // step shows up here.
    EXPECT_EQ(std::memcmp(&a.cpu, &b.cpu, sizeof a.cpu), 0);
    EXPECT_EQ(std::memcmp(&a.mmc3, &b.mmc3, sizeof a.mmc3), 0);
    EXPECT_EQ(std::memcmp(&a.clock, &b.clock, sizeof a.clock), 0);
    EXPECT_EQ(std::memcmp(a.ram, b.ram, sizeof a.ram), 0);
    EXPECT_EQ(std::memcmp(a.prg_copy, b.prg_copy, sizeof a.prg_copy), 0);
    EXPECT_EQ(a.prg.data, b.prg.data);  // the copy still points at the original's PRG
    EXPECT_EQ(a.trap.code, b.trap.code);
    EXPECT_EQ(a.attached, b.attached);
    EXPECT_EQ(a.last_trap_kind, b.last_trap_kind);
}

}  // namespace

// A successful attach copies the payload after the 16-byte header into prg_copy, points prg at it,
// runs the reset sequence and leaves every MMC3 register unknown.
TEST(Attach, BuiltCartridgeStandsAtItsResetVector) {
    const std::vector<uint8_t> rom = load_test_rom();
    machine_ptr m = make_machine();
    ASSERT_EQ(core_attach_rom(m.get(), rom.data(), rom.size()), 1);
    // 0x7FFFC is four bytes before the end of the 0x80000-byte payload, so this is the
    // little-endian word at $FFFC of bank 63, the bank the mapper keeps at $E000.
    const uint16_t reset = uint16_t(rom[16 + 0x7FFFC] | rom[16 + 0x7FFFD] << 8);
    EXPECT_EQ(m->cpu.pc, reset);
    EXPECT_EQ(m->cpu.s, 0xFD);
    EXPECT_EQ(m->cpu.p, 0x24);
    // Reset takes 8 CPU cycles; the dot and master counts are 3 and 12 times that, 24 and 96, and
    // both cycle copies match.
    EXPECT_EQ(m->clock.cpu_cycles, 8u);
    EXPECT_EQ(m->clock.cpu_cycles_copy_a, 8u);
    EXPECT_EQ(m->clock.cpu_cycles_copy_b, 8u);
    EXPECT_EQ(m->clock.ppu_dots, 24u);
    EXPECT_EQ(m->clock.master, 96u);
    EXPECT_TRUE(m->attached);
    EXPECT_EQ(m->last_trap_kind, 0u);
    EXPECT_EQ(m->trap.code, 0);
    EXPECT_EQ(m->prg.data, m->prg_copy);
    EXPECT_EQ(m->prg.size, kPrgBytes);
    EXPECT_EQ(std::memcmp(m->prg_copy, rom.data() + 16, kPrgBytes), 0);
    EXPECT_FALSE(m->mmc3.bank_select_known);
    for (bool known : m->mmc3.r_known) EXPECT_FALSE(known);
    EXPECT_FALSE(m->mmc3.mirroring_known);
    EXPECT_FALSE(m->mmc3.prg_ram_protect_known);
    EXPECT_FALSE(m->mmc3.irq_latch_known);
    EXPECT_FALSE(m->mmc3.irq_counter_known);
    EXPECT_FALSE(m->mmc3.irq_reload_known);
    EXPECT_FALSE(m->mmc3.irq_enabled_known);
    EXPECT_FALSE(m->mmc3.irq_pending_known);
    EXPECT_EQ(m->bus_log_count, 0u);  // the reset cycles make no access
    EXPECT_EQ(m->bus.open_bus, 0);
    EXPECT_EQ(m->bus.address, 0);
}

// Each case differs from the test ROM in one thing: its length by one byte, a header byte, or one
// payload bit; each must return 0 and change nothing.
TEST(Attach, RefusedFilesLeaveTheMachineUnchanged) {
    const std::vector<uint8_t> rom = load_test_rom();
    struct refusal {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<refusal> cases;
    cases.push_back({"one byte short", std::vector<uint8_t>(rom.begin(), rom.end() - 1)});
    std::vector<uint8_t> longer = rom;
    longer.push_back(0);
    cases.push_back({"one byte long", longer});
    std::vector<uint8_t> nes2 = rom;
    nes2[7] = 0x08;
    cases.push_back({"NES 2.0 header", nes2});
    std::vector<uint8_t> mirrored = rom;
    mirrored[6] = 0x41;
    cases.push_back({"flag bit in header", mirrored});
    std::vector<uint8_t> patched = rom;
    // The size stays right, so only the payload digest check can refuse this file.
    patched[16 + 12345] ^= 0x01;
    cases.push_back({"one payload byte changed", patched});

    // The pass on an attached machine shows that a refusal neither detaches nor reloads the
    // earlier cartridge.
    for (bool attached_before : {false, true}) {
        for (const refusal& c : cases) {
            machine_ptr m = attached_before ? make_attached_machine() : make_machine();
            m->ram[5] = 0x5A;  // state a power-on would clear
            m->cpu.a = 0x77;
            auto before = std::make_unique<core_machine>();
            *before = *m;
            EXPECT_EQ(core_attach_rom(m.get(), c.bytes.data(), c.bytes.size()), 0) << c.name;
            expect_same_state(*m, *before);
        }
    }
}

// Each guard returns 0: a null machine, null data with a nonzero size, and a machine whose running
// flag is set, which also stays unattached.
TEST(Attach, GuardsRefuseNullAndRunning) {
    const std::vector<uint8_t> rom = load_test_rom();
    EXPECT_EQ(core_attach_rom(nullptr, rom.data(), rom.size()), 0);
    machine_ptr m = make_machine();
    EXPECT_EQ(core_attach_rom(m.get(), nullptr, rom.size()), 0);
    m->running = true;
    EXPECT_EQ(core_attach_rom(m.get(), rom.data(), rom.size()), 0);
    EXPECT_FALSE(m->attached);
}

// Each field set here is one that a successful attach must reset, so trap, clock, picture or sound
// state from an earlier run does not carry into the new one.
TEST(Attach, ReattachStartsAfresh) {
    const std::vector<uint8_t> rom = load_test_rom();
    machine_ptr m = make_attached_machine();
    m->trap.code = 4;
    m->trap.message = "earlier trap";
    m->trap.context = "earlier context";
    m->cpu.pc = 0x1234;
    m->clock.cpu_cycles = 999;
    m->ppu.picture[100] = 0x21;
    m->apu.ring_count = 7;
    m->last_trap_kind = 4;
    ASSERT_EQ(core_attach_rom(m.get(), rom.data(), rom.size()), 1);
    EXPECT_EQ(m->trap.code, 0);
    EXPECT_TRUE(m->trap.message.empty());
    EXPECT_TRUE(m->trap.context.empty());
    EXPECT_EQ(m->ppu.picture[100], 0x0F);
    EXPECT_EQ(m->cpu.pc, uint16_t(rom[16 + 0x7FFFC] | rom[16 + 0x7FFFD] << 8));
    EXPECT_EQ(m->clock.cpu_cycles, 8u);
    EXPECT_EQ(m->apu.ring_count, 0u);
    EXPECT_EQ(m->last_trap_kind, 0u);
}

// Only the first failure is recorded: the short payload traps with code 5, and the later
// right-sized but wrong payload, which alone would give code 6, leaves that trap and its message
// in place.
TEST(Attach, PrgChecksRecordTheFirstFailure) {
    machine_ptr m = make_machine();
    std::vector<uint8_t> short_payload(kPrgBytes - 1);
    EXPECT_FALSE(attach_prg(m.get(), short_payload.data(), short_payload.size()));
    EXPECT_EQ(m->trap.code, 5);
    EXPECT_EQ(m->trap.tag, "V01/V06");
    EXPECT_EQ(m->trap.message, "PRG payload must be exactly 524288 external bytes");
    EXPECT_EQ(m->trap.bank, kNoBank);
    EXPECT_EQ(m->trap.pc, m->cpu.pc);
    EXPECT_EQ(m->trap.address, 0);
    // A second failing check leaves the first trap in place.
    std::vector<uint8_t> wrong(kPrgBytes, 0xEA);
    EXPECT_FALSE(attach_prg(m.get(), wrong.data(), wrong.size()));
    EXPECT_EQ(m->trap.code, 5);
    EXPECT_EQ(m->trap.message, "PRG payload must be exactly 524288 external bytes");
    EXPECT_EQ(core_last_trap_kind(m.get()), 5);
}

TEST(Attach, PrgDigestMismatchIsBadRom) {
    machine_ptr m = make_machine();
    std::vector<uint8_t> wrong(kPrgBytes, 0xEA);
    EXPECT_FALSE(attach_prg(m.get(), wrong.data(), wrong.size()));
    EXPECT_EQ(m->trap.code, 6);
    EXPECT_EQ(m->trap.message,
              "external PRG payload SHA-256 does not match the sealed Korvex USA authority");
    EXPECT_EQ(m->prg.data, nullptr);
    // last_trap_kind stays 0 while trap.code is 6, yet core_last_trap_kind reports 5, so the query
    // is not a plain read of either field.
    EXPECT_EQ(m->last_trap_kind, 0u);
    EXPECT_EQ(core_last_trap_kind(m.get()), 5);
}

TEST(Attach, ColdResetNeedsAPayload) {
    machine_ptr m = make_machine();
    // Without a payload, cold_reset traps with code 5 and trap.pc 0 and runs no reset cycles, so
    // the clock stays at 0.
    EXPECT_FALSE(cold_reset(m.get()));
    EXPECT_EQ(m->trap.code, 5);
    EXPECT_EQ(m->trap.pc, 0);
    EXPECT_EQ(m->trap.message, "cold reset requires the exact external PRG payload to be attached first");
    EXPECT_EQ(m->trap.tag, "V01/V06");
    EXPECT_EQ(m->trap.bank, kNoBank);
    EXPECT_EQ(m->trap.address, 0);
    EXPECT_EQ(m->clock.cpu_cycles, 0u);
}
