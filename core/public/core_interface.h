/* The core interface: the only door into the emulated console.
 *
 * Every function takes the opaque machine pointer first (except core_create,
 * core_trap_kind_name, core_rom_file_digest and sha256), accepts a null
 * machine and answers it with its refusal value. A refused call changes
 * nothing. */
#ifndef CORE_INTERFACE_H
#define CORE_INTERFACE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct core_machine core_machine;

/* Filled by core_run_frame. */
typedef struct run_result {
    uint8_t completed;     /* the run ended because a frame was completed */
    uint8_t stopped;       /* stop request; nothing requests one, always 0 */
    uint8_t pad1;          /* controller byte given for port 1 */
    uint8_t pad2;          /* controller byte given for port 2 */
    uint16_t pc;           /* cpu.pc when the run ended */
    uint16_t bank;         /* PRG bank mapped at that pc, or 0xFFFF */
    uint64_t vblank_start; /* ppu.vblank_count when the run began */
    uint64_t vblank_end;   /* ppu.vblank_count when the run ended */
    uint64_t steps;        /* steps executed */
    uint32_t trap_kind;    /* CORE_TRAP_NONE, a trap's kind, or CORE_TRAP_STEP_LIMIT */
} run_result;

/* Trap kinds, as run_result.trap_kind and core_last_trap_kind report them;
 * core_trap_kind_name gives each its name. */
enum {
    CORE_TRAP_NONE = 0,
    CORE_TRAP_DISPATCH_MISS = 1,
    CORE_TRAP_UNRESOLVED_BOUNDARY = 2,
    CORE_TRAP_STATIC_IDENTITY_MISMATCH = 3,
    CORE_TRAP_UNKNOWN_MAPPER_STATE = 4,
    CORE_TRAP_BAD_ROM = 5,
    CORE_TRAP_UNSUPPORTED_CPU_OPERATION = 6,
    CORE_TRAP_BUS_FAULT = 7,
    CORE_TRAP_STEP_LIMIT = 8, /* a run used up its step budget; no trap is recorded */
    CORE_TRAP_REENTRY = 9     /* a name only: nothing reports it */
};

enum {
    CORE_PICTURE_WIDTH = 256,
    CORE_PICTURE_HEIGHT = 240,
    CORE_PICTURE_BYTES = 256 * 240,
    CORE_ROM_FILE_BYTES = 524304,
    CORE_INES_HEADER_BYTES = 16,
    CORE_AUDIO_RATE = 48000
};

/* The one iNES header core_attach_rom accepts: mapper 4 (MMC3), 512 KiB
 * PRG-ROM, CHR-RAM, no flags, plain iNES (not NES 2.0). */
static const uint8_t CORE_INES_HEADER[CORE_INES_HEADER_BYTES] = {
    0x4E, 0x45, 0x53, 0x1A, 0x20, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

core_machine* core_create(void);
void core_destroy(core_machine* machine);
int core_attach_rom(core_machine* machine, const uint8_t* bytes, uint64_t size);
int core_run_frame(core_machine* machine, uint8_t pad1, uint8_t pad2, uint64_t max_steps,
                   run_result* out);
int core_copy_frame(core_machine* machine, uint8_t* picture, uint64_t capacity);
uint64_t core_audio_available(core_machine* machine);
uint64_t core_read_audio(core_machine* machine, int16_t* buffer, uint64_t max);
void core_clear_audio(core_machine* machine);
uint64_t core_snapshot_size(core_machine* machine);
int core_save_snapshot(core_machine* machine, uint8_t* buffer, uint64_t capacity,
                       uint64_t* size_out);
int core_load_snapshot(core_machine* machine, const uint8_t* bytes, uint64_t size);
int core_last_trap_kind(const core_machine* machine);
const char* core_trap_kind_name(int kind);

/* The 32-byte SHA-256 of the whole ROM file that core_attach_rom accepts:
 * the dump this build of the core is sealed to. */
const uint8_t* core_rom_file_digest(void);

/* One-shot SHA-256 (FIPS 180-4) of length bytes into out; returns out. */
uint8_t* sha256(uint8_t out[32], const void* bytes, uint64_t length);

#ifdef __cplusplus
}
#endif

#endif
