// ROM attach: the exact dump, the PRG payload check and the cold reset.
#include "cartridge/rom.h"

#include <cstring>

#include "bus/bus.h"
#include "cartridge/ines_header.h"
#include "machine.h"
#include "cartridge/rom_profile.h"
#include "cartridge/sha256.h"
#include "trap.h"

// Accepts only exactly kPrgBytes whose SHA-256 matches kPrgDigest; on either failure it traps and
// leaves prg unchanged. On success it stores the pointer itself, so the bytes must stay valid.
bool attach_prg(core_machine* m, const uint8_t* bytes, uint64_t size) {
    if (!m) return false;
    if (!bytes || size != kPrgBytes) {
        raise_trap(m, kTrapBadPrgPayload, kNoBank, m->cpu.pc, 0, kTagRom,
                   "PRG payload must be exactly 524288 external bytes");
        return false;
    }
    uint8_t digest[32];
    if (std::memcmp(sha256_payload(digest, bytes, size), kPrgDigest, 32) != 0) {
        raise_trap(m, kTrapPrgDigestMismatch, kNoBank, m->cpu.pc, 0, kTagRom,
                   "external PRG payload SHA-256 does not match the sealed Korvex USA authority");
        return false;
    }
    m->prg.data = bytes;
    m->prg.size = kPrgBytes;
    return true;
}

bool cold_reset(core_machine* m) {
    if (!m) return false;
    // prg is saved around power_on, so a cold reset keeps the attached payload.
    const prg_block kept = m->prg;
    power_on(m);
    m->prg = kept;
    if (!m->prg.data || m->prg.size != kPrgBytes) {
        raise_trap(m, kTrapBadPrgPayload, kNoBank, 0, 0, kTagRom,
                   "cold reset requires the exact external PRG payload to be attached first");
        return false;
    }
    for (int i = 0; i < 8; ++i) idle_cycle(m);
    // The reset vector comes straight from the fixed last bank, not the bus.
    m->cpu.pc = uint16_t(m->prg.data[0x7FFFC] | m->prg.data[0x7FFFD] << 8);
    return true;
}

// Returns 0 without trapping for a running machine, a wrong size, a wrong header or a wrong file
// digest; it then copies the PRG bytes that follow the 16-byte header into prg_copy, so the
// attached pointer refers to the machine's own memory.
extern "C" int core_attach_rom(core_machine* machine, const uint8_t* bytes, uint64_t size) {
    if (!machine || !bytes || machine->running) return 0;
    if (size != CORE_ROM_FILE_BYTES) return 0;
    if (std::memcmp(bytes, kExactInesHeader, sizeof kExactInesHeader) != 0) return 0;
    uint8_t digest[32];
    if (std::memcmp(sha256(digest, bytes, size), kRomFileDigest, 32) != 0) return 0;
    std::memcpy(machine->prg_copy, bytes + 16, kPrgBytes);
    power_on(machine);
    if (!attach_prg(machine, machine->prg_copy, kPrgBytes)) return 0;
    if (!cold_reset(machine)) return 0;
    machine->attached = true;
    // last_trap_kind is cleared only once every step has succeeded.
    machine->last_trap_kind = 0;
    return 1;
}
