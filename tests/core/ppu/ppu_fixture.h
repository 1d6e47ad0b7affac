// A machine for picture-unit tests: the test cartridge attached, the MMC3
// registers made known with an identity CHR mapping (CHR address = CHR-RAM
// offset) and vertical mirroring, and dots clocked the way the bus clocks
// them (clock.ppu_dots counts the dots before each one).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "machine.h"
#include "cartridge/mmc3.h"
#include "ppu/ppu.h"
#include "core/test_rom.h"

class PpuTest : public testing::Test {
protected:
    machine_ptr owner = make_attached_machine();
    core_machine* m = owner.get();
    ppu_block& ppu = m->ppu;

    void SetUp() override {
        // R0-R5: 2 KiB pages 0-1 and 2-3, then 1 KiB pages 4-7.
        const uint8_t chr[6] = {0, 2, 4, 5, 6, 7};
        for (uint8_t r = 0; r < 6; ++r) {
            mmc3_write_register(m, 0x8000, r);
            mmc3_write_register(m, 0x8001, chr[r]);
        }
        mmc3_write_register(m, 0x8000, 6);
        mmc3_write_register(m, 0x8001, 0);
        mmc3_write_register(m, 0x8000, 7);
        mmc3_write_register(m, 0x8001, 1);
        mmc3_write_register(m, 0xA000, 0);
        mmc3_write_register(m, 0xC000, 0xFF);
        mmc3_write_register(m, 0xC001, 0);
        mmc3_write_register(m, 0xE000, 0);
        ppu.ready = true;
    }

    void dot() {
        ppu_dot(m);
        ++m->clock.ppu_dots;
        m->clock.master += 4;
    }
    void dots(uint64_t n) {
        for (uint64_t i = 0; i < n; ++i) dot();
    }
    // Runs until the position is (line, dot), at most two frames.
    void run_to(int line, int at) {
        for (int i = 0; i < 2 * 89342 && !(ppu.scanline == line && ppu.dot == at); ++i) dot();
        ASSERT_EQ(ppu.scanline, line);
        ASSERT_EQ(ppu.dot, at);
    }
    // Runs dots until n more vertical blanks have begun; returns the dots run.
    uint64_t run_vblanks(uint64_t n) {
        const uint64_t target = ppu.vblank_count + n;
        uint64_t count = 0;
        while (ppu.vblank_count < target && count < (n + 1) * 89342) {
            dot();
            ++count;
        }
        return count;
    }
    uint8_t pixel(int line, int column) const { return ppu.picture[line * 256 + column]; }

    // One 8x8 tile of the pattern tables, the same two bytes on every row.
    void set_tile(uint16_t table, uint8_t tile, uint8_t lo, uint8_t hi) {
        for (int row = 0; row < 8; ++row) {
            m->chr_ram[table + tile * 16 + row] = lo;
            m->chr_ram[table + tile * 16 + 8 + row] = hi;
        }
    }
    // Nametable 0 ($2000) tile at coarse (column, row).
    void set_name(int column, int row, uint8_t tile) { m->ciram[row * 32 + column] = tile; }
    void set_sprite(int entry, uint8_t y, uint8_t tile, uint8_t attributes, uint8_t x) {
        uint8_t* e = &ppu.oam[entry * 4];
        e[0] = y;
        e[1] = tile;
        e[2] = attributes;
        e[3] = x;
    }
    void hide_all_sprites() { std::memset(ppu.oam, 0xFF, sizeof ppu.oam); }
};
