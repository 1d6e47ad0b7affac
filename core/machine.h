// The machine record: the whole state of one emulated console.
//
// Blocks stand in the record order of the design, except that the DMA flags
// and counters and the bus fields, which interleave there, are grouped by
// owner here; the snapshot payload keeps the design's order. Everything from `cpu` through
// `stack_dispatch` is the machine state proper that power_on rebuilds;
// `prg_copy` and the control tail lie behind it.
#pragma once

#include <cstdint>
#include <string>

#include "core_interface.h"

inline constexpr uint32_t kPrgBytes = 524288;
inline constexpr uint32_t kPrgBankBytes = 8192;
inline constexpr uint32_t kBusLogCapacity = 128;
inline constexpr uint32_t kAudioRingSize = 4096;
inline constexpr uint32_t kStackDispatchCapacity = 32;
inline constexpr uint8_t kNoBank = 255;
// ppu.vblank_count stops one short of this, so every count a machine saves
// is one its snapshot load accepts: far beyond any session (about 148,000
// years at 60 frames a second) and far below where count + 1 would wrap.
inline constexpr uint64_t kVblankCountLimit = uint64_t{1} << 48;

struct cpu_block {
    uint8_t a;
    uint8_t x;
    uint8_t y;
    uint8_t s;
    uint8_t p;  // N V 1 B D I Z C; stored with bit 5 set and B clear
    uint16_t pc;
    bool nmi_pending;
    bool apu_irq_line;
};

struct mmc3_block {
    uint8_t bank_select;
    bool bank_select_known;
    uint8_t r[8];
    bool r_known[8];
    uint8_t mirroring;  // 0 vertical, 1 horizontal
    bool mirroring_known;
    uint8_t prg_ram_protect;
    bool prg_ram_protect_known;
    uint8_t irq_latch;
    bool irq_latch_known;
    uint8_t irq_counter;
    bool irq_counter_known;
    bool irq_reload;
    bool irq_reload_known;
    bool irq_enabled;
    bool irq_enabled_known;
    bool irq_pending;
    bool irq_pending_known;
    bool a12_low;
    uint64_t a12_fall_cpu_cycle;
    uint64_t a12_fall_dot;
};

struct clock_block {
    uint64_t cpu_cycles;
    uint64_t ppu_dots;
    uint64_t cpu_cycles_copy_a;
    uint64_t cpu_cycles_copy_b;
    uint64_t master;
};

struct sprite_slot {
    uint8_t y;
    uint8_t tile;
    uint8_t attributes;
    uint8_t x;
    uint8_t oam_index;
    uint8_t pattern_lo;
    uint8_t pattern_hi;
    uint8_t sprite_zero;
};

// What the picture unit's catch-up works out once and reuses while the
// state it came from (kept beside it) stays the same: the mapper's CHR pages
// and nametable offsets, the background colours, and the first opaque sprite
// pixel of each column of a line with its slots' pixels.
struct ppu_run_view {
    bool map_valid;
    uint8_t bank_select;
    uint8_t chr_registers[6];
    uint8_t mirroring;
    uint8_t chr_page[8];
    uint16_t nametable_offset[4];
    bool colours_valid;
    uint8_t greyscale;
    uint8_t palette[16];
    uint8_t background_colour[16];
    // The colours of two neighbouring background pixels, indexed by the
    // first one's index plus 16 times the second's.
    uint8_t colour_pair[256][2];
    bool row_valid;
    sprite_slot sprites[8];
    uint8_t sprite_count;
    uint8_t sprite_slot_of[256];
    uint8_t sprite_pixel[256];
};

struct ppu_block {
    uint8_t ctrl;
    uint8_t mask;
    uint8_t status;
    uint8_t oam_addr;
    uint8_t io_latch;
    uint8_t read_buffer;
    uint16_t v;
    uint16_t t;
    uint8_t fine_x;
    bool w;
    int16_t scanline;
    uint16_t dot;
    uint64_t frame_counter;
    bool odd_frame;
    bool frame_complete;
    uint64_t vblank_count;
    bool ready;
    bool vblank_suppress;
    uint8_t oam[256];
    uint8_t secondary_oam[32];
    uint8_t palette[32];
    uint16_t pattern_shift_lo;
    uint16_t pattern_shift_hi;
    uint16_t attr_shift_lo;
    uint16_t attr_shift_hi;
    uint8_t nt_latch;
    uint8_t attr_latch;
    uint8_t pattern_latch_lo;
    uint8_t pattern_latch_hi;
    sprite_slot sprites[8];
    sprite_slot next_sprites[8];
    uint8_t sprite_count;
    uint8_t next_sprite_count;
    uint8_t picture[CORE_PICTURE_BYTES];
};

struct envelope_unit {
    bool constant_volume;
    bool loop;
    uint8_t volume;
    bool start;
    uint8_t divider;
    uint8_t decay;
};

struct pulse_channel {
    bool enabled;
    uint8_t duty;
    uint8_t duty_step;
    uint16_t period;
    uint16_t timer;
    uint8_t length;
    envelope_unit envelope;
    bool sweep_enabled;
    uint8_t sweep_period;
    bool sweep_negate;
    uint8_t sweep_shift;
    bool sweep_reload;
    uint8_t sweep_divider;
    uint8_t output;
};

struct triangle_channel {
    bool enabled;
    bool control;
    uint8_t reload_value;
    uint8_t linear_counter;
    bool reload_flag;
    uint16_t period;
    uint16_t timer;
    uint8_t length;
    uint8_t step;
    uint8_t output;
};

struct noise_channel {
    bool enabled;
    bool mode;
    uint8_t period_index;
    uint16_t period;
    uint16_t timer;
    uint16_t lfsr;
    uint8_t length;
    envelope_unit envelope;
    uint8_t output;
};

struct dmc_channel {
    bool enabled;
    bool irq_enable;
    bool loop;
    uint8_t rate_index;
    uint16_t period;
    uint16_t timer;
    uint8_t level;
    uint16_t sample_address;
    uint16_t sample_length;
    uint16_t address;
    uint16_t remaining;
    uint8_t buffer;
    bool buffer_empty;
    uint8_t shift;
    uint8_t bits;
    bool silence;
    bool irq_flag;
    bool dma_pending;
    uint8_t start_delay;
    uint8_t disable_delay;
};

struct frame_sequencer {
    bool five_step;
    bool irq_inhibit;
    bool irq_flag;
    uint32_t counter;
    uint8_t write_delay;  // 255: no $4017 write pending
    uint8_t write_value;
};

struct apu_block {
    pulse_channel pulse1;
    pulse_channel pulse2;
    triangle_channel triangle;
    noise_channel noise;
    dmc_channel dmc;
    frame_sequencer frame;
    uint64_t cycles;
    uint64_t resample_acc;
    int16_t ring[kAudioRingSize];
    uint64_t ring_read;
    uint64_t ring_write;
    uint64_t ring_count;
    uint64_t dropped;
    int16_t last_sample;
};

struct pad_block {
    uint8_t live[2];
    uint8_t latch[2];
    uint8_t bits_read[2];
    bool strobe;
    uint64_t latch_count;
    uint64_t read_count;
    uint64_t dmc_conflict_count;
};

struct dma_block {
    bool oam_active;
    bool dmc_active;
    uint64_t oam_count;
    uint64_t oam_cycles;
    uint64_t dmc_fetches;
    uint64_t dmc_stall_cycles;
    uint64_t dmc_in_oam;
};

struct bus_block {
    bool cycle_is_read;
    uint16_t address;
    uint8_t open_bus;
};

struct prg_block {
    const uint8_t* data;  // the machine's own prg_copy once attached, else null
    uint64_t size;
};

struct trap_record {
    uint16_t code;  // 0: no trap pending
    uint8_t bank;   // 255: none
    uint16_t pc;
    uint16_t address;
    std::string context;
    std::string tag;
    std::string message;
};

struct bus_access {
    uint64_t cycle;
    uint16_t address;
    uint8_t value;
    bool is_write;
    const char* step;  // a constant bus-step name, referenced, never copied
};

struct stack_slot_annotation {
    bool valid;
    uint16_t value;
    std::string text;
};

struct stack_dispatch_list {
    bool active;
    uint16_t targets[kStackDispatchCapacity];
    uint64_t target_count;
    std::string guard_text;
};

struct core_machine {
    cpu_block cpu;
    mmc3_block mmc3;
    clock_block clock;
    uint8_t ram[2048];
    uint8_t chr_ram[8192];
    uint8_t ciram[2048];
    ppu_block ppu;
    apu_block apu;
    pad_block pad;
    dma_block dma;
    bus_block bus;
    prg_block prg;
    trap_record trap;
    bus_access bus_log[kBusLogCapacity];
    uint64_t bus_log_count;
    stack_slot_annotation stack_slots[256];
    stack_dispatch_list stack_dispatch;
    uint8_t prg_copy[kPrgBytes];
    // Control tail: written only by the interface and the snapshot load.
    bool attached;
    bool running;
    uint32_t last_trap_kind;
    // Runs the PPU and APU dot by dot and cycle by cycle instead of on
    // demand; kept across power-on so both models can run side by side.
    bool reference_model;
    // The picture unit's lag while a frame runs: the dots it still owes and
    // how many it may owe before anything outside it could tell; outside a
    // run (and in the reference model) it never lags.
    bool ppu_deferred;
    uint32_t ppu_due;
    uint32_t ppu_horizon;
    ppu_run_view ppu_view;
    // The audio unit's lag while a frame runs: the cycles it still owes and
    // how many it may owe before anything outside it could tell; outside a
    // run (and in the reference model) it never lags.
    bool apu_deferred;
    uint64_t apu_due;
    uint64_t apu_horizon;
    // The five levels of the fast path's last mix and its sample (all zero
    // levels mix to 0, so a zeroed record starts right).
    uint64_t apu_mix_key;
    int16_t apu_mix;
};

// Rebuilds the power-on state of everything but prg_copy and the control tail.
void power_on(core_machine* m);

// Selects the dot-by-dot PPU and cycle-by-cycle APU for this machine.
void core_use_reference_model(core_machine* m, bool on);

inline bool trap_pending(const core_machine* m) { return m->trap.code != 0; }
