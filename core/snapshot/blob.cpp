// Building and loading snapshot blobs, and the three interface functions.
#include "snapshot/snapshot.h"

#include <cstring>
#include <memory>

#include "machine.h"
#include "cartridge/rom_profile.h"
#include "snapshot/bounds.h"
#include "snapshot/payload.h"
#include "trap.h"

namespace {

// Digest of the ROM identity text. Both saving and loading compute it, so a blob loads only where
// this text gives the same digest.
void rom_identity_digest(uint8_t out[32]) { sha256(out, kRomIdentityText, kRomIdentityTextBytes); }

// The sizeof minus one leaves the array's last byte out of the digest.
void core_identity_digest(uint8_t out[32]) { sha256(out, kCoreIdentityText, sizeof kCoreIdentityText - 1); }

// Little-endian: the loop starts at the highest byte and shifts each lower one in, so the bytes 34
// 12 at width 2 give 0x1234.
uint64_t read_le(const uint8_t* at, int width) {
    uint64_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = value << 8 | at[i];
    return value;
}

// Moves a parsed state into the machine. Texts change hands by swapping, so
// nothing here allocates or throws: the machine is replaced all at once.
void commit_state(core_machine* m, core_machine* s) {
    // Plain blocks are copied by assignment or memcpy. Only the text members further down are
    // swapped.
    m->cpu = s->cpu;
    m->mmc3 = s->mmc3;
    m->clock = s->clock;
    std::memcpy(m->ram, s->ram, sizeof m->ram);
    std::memcpy(m->chr_ram, s->chr_ram, sizeof m->chr_ram);
    std::memcpy(m->ciram, s->ciram, sizeof m->ciram);
    m->ppu = s->ppu;
    m->apu = s->apu;
    m->pad = s->pad;
    m->dma = s->dma;
    m->bus = s->bus;
    // The PRG view is pointed at this machine's own copy rather than taken from the scratch
    // record, which core_load_snapshot frees when it returns.
    m->prg.data = m->prg_copy;
    m->prg.size = kPrgBytes;
    m->trap.code = s->trap.code;
    m->trap.bank = s->trap.bank;
    m->trap.pc = s->trap.pc;
    m->trap.address = s->trap.address;
    m->trap.context.swap(s->trap.context);
    m->trap.tag.swap(s->trap.tag);
    m->trap.message.swap(s->trap.message);
    std::memcpy(m->bus_log, s->bus_log, sizeof m->bus_log);
    m->bus_log_count = s->bus_log_count;
    for (int i = 0; i < 256; ++i) {
        m->stack_slots[i].valid = s->stack_slots[i].valid;
        m->stack_slots[i].value = s->stack_slots[i].value;
        m->stack_slots[i].text.swap(s->stack_slots[i].text);
    }
    m->stack_dispatch.active = s->stack_dispatch.active;
    std::memcpy(m->stack_dispatch.targets, s->stack_dispatch.targets, sizeof m->stack_dispatch.targets);
    m->stack_dispatch.target_count = s->stack_dispatch.target_count;
    m->stack_dispatch.guard_text.swap(s->stack_dispatch.guard_text);
    // The trap kind is not in the payload. It is derived from the loaded trap code, so
    // core_last_trap_kind agrees with the new state.
    m->last_trap_kind = trap_kind_of_code(m->trap.code);
}

}  // namespace

std::vector<uint8_t> build_snapshot(const core_machine* m) {
    std::vector<uint8_t> blob;
    // An empty blob is the refusal value: a null machine, a machine without a ROM, or one in the
    // middle of a run.
    if (!m || !m->attached || m->running) return blob;
    std::vector<uint8_t> payload;
    payload.reserve(kSnapshotFixedPayloadBytes);
    write_machine_state(m, &payload);

    // Header order is magic, version, ROM file digest, ROM identity digest, core identity digest,
    // payload length, payload digest, then the payload. core_load_snapshot reads these at fixed
    // offsets, so this order must match them.
    blob.reserve(kSnapshotHeaderBytes + payload.size());
    write_bytes(&blob, kSnapshotMagic, sizeof kSnapshotMagic);
    write_u32(&blob, kSnapshotVersion);
    write_bytes(&blob, kRomFileDigest, 32);
    uint8_t digest[32];
    rom_identity_digest(digest);
    write_bytes(&blob, digest, 32);
    core_identity_digest(digest);
    write_bytes(&blob, digest, 32);
    write_u64(&blob, payload.size());
    sha256(digest, payload.data(), payload.size());
    write_bytes(&blob, digest, 32);
    write_bytes(&blob, payload.data(), payload.size());
    return blob;
}

// Builds the whole blob just to measure it; a refusal measures 0.
extern "C" uint64_t core_snapshot_size(core_machine* machine) { return build_snapshot(machine).size(); }

extern "C" int core_save_snapshot(core_machine* machine, uint8_t* buffer, uint64_t capacity, uint64_t* size_out) {
    // Cleared first so that every refusal reports a size of 0.
    if (size_out) *size_out = 0;
    const std::vector<uint8_t> blob = build_snapshot(machine);
    if (blob.empty()) return 0;
    if (size_out) *size_out = blob.size();
    // A null buffer is a size query that succeeds with the needed size in size_out. A buffer that
    // is too small fails but leaves that size there: capacity 100 for a 200-byte blob returns 0
    // with 200 in size_out.
    if (!buffer) return 1;
    if (capacity < blob.size()) return 0;
    std::memcpy(buffer, blob.data(), blob.size());
    return 1;
}

extern "C" int core_load_snapshot(core_machine* machine, const uint8_t* bytes, uint64_t size) {
    if (!machine || !bytes || !machine->attached || machine->running) return 0;
    // Every header check runs before anything is parsed, so a rejected blob leaves the machine as
    // it was.
    if (size < kSnapshotHeaderBytes) return 0;
    if (std::memcmp(bytes, kSnapshotMagic, sizeof kSnapshotMagic) != 0) return 0;
    if (read_le(bytes + kSnapshotVersionAt, 4) != kSnapshotVersion) return 0;
    if (std::memcmp(bytes + kSnapshotRomFileDigestAt, kRomFileDigest, 32) != 0) return 0;
    uint8_t digest[32];
    rom_identity_digest(digest);
    if (std::memcmp(bytes + kSnapshotRomIdentityAt, digest, 32) != 0) return 0;
    core_identity_digest(digest);
    if (std::memcmp(bytes + kSnapshotCoreIdentityAt, digest, 32) != 0) return 0;
    // This cannot wrap because size is at least the header length here. The declared length must
    // equal the bytes after the header, so a cut or padded blob fails.
    const uint64_t payload_size = size - kSnapshotHeaderBytes;
    if (read_le(bytes + kSnapshotPayloadLengthAt, 8) != payload_size) return 0;
    const uint8_t* payload = bytes + kSnapshotHeaderBytes;
    sha256(digest, payload, payload_size);
    if (std::memcmp(bytes + kSnapshotPayloadDigestAt, digest, 32) != 0) return 0;

    // The scratch state is a machine record of its own; a throw while it
    // stores a text leaves the machine untouched.
    const std::unique_ptr<core_machine> scratch(new core_machine());
    // Starting from power-on means anything the payload does not carry holds its power-on value.
    power_on(scratch.get());
    snapshot_reader reader = make_snapshot_reader(payload, payload_size);
    if (!read_machine_state(&reader, scratch.get())) return 0;
    // A parsed state can still be refused on its ranges. Only after both checks pass is the
    // machine replaced.
    if (!machine_state_in_bounds(scratch.get())) return 0;
    commit_state(machine, scratch.get());
    return 1;
}
