// The rendering fetch schedule as the MMC3 scanline counter sees it.
#include <gtest/gtest.h>

#include <vector>

#include "core/ppu/ppu_fixture.h"

namespace {

struct Edge {
    int line;
    int dot;
};

class PpuA12Test : public PpuTest {
protected:
    // Qualified A12 rises during one whole frame, by the counter changing
    // (the latch is 255, so every clock changes it).
    std::vector<Edge> frame_edges() {
        run_vblanks(ppu.vblank_count == 0 ? 2 : 1);
        std::vector<Edge> edges;
        const uint64_t target = ppu.vblank_count + 1;
        while (ppu.vblank_count < target) {
            const Edge at{ppu.scanline, ppu.dot};
            const uint8_t before = m->mmc3.irq_counter;
            const bool reload = m->mmc3.irq_reload;
            dot();
            if (m->mmc3.irq_counter != before || reload != m->mmc3.irq_reload) edges.push_back(at);
        }
        return edges;
    }
};

}  // namespace

TEST_F(PpuA12Test, OneQualifiedRisePerRenderedLineAtDot261) {
    hide_all_sprites();
    for (int i = 0; i < 8; ++i) set_sprite(i, 99, 1, 0, uint8_t(i * 20));  // a full line of sprites
    ppu.ctrl = 0x08;  // background $0000, sprites $1000
    ppu.mask = 0x18;
    const std::vector<Edge> edges = frame_edges();
    ASSERT_EQ(edges.size(), 241u);
    for (size_t i = 0; i < edges.size(); ++i) {
        EXPECT_EQ(edges[i].dot, 261) << i;
        EXPECT_EQ(edges[i].line, int(i) - 1) << i;  // from vblank: the pre-render line first
    }
    EXPECT_FALSE(trap_pending(m));
}

TEST_F(PpuA12Test, NoEdgesWithRenderingOff) {
    EXPECT_TRUE(frame_edges().empty());
}

TEST_F(PpuA12Test, UnknownIrqStateTrapsAtTheFirstQualifiedRise) {
    ppu.ctrl = 0x08;
    ppu.mask = 0x18;
    run_to(-1, 0);
    m->mmc3.irq_latch_known = false;
    dots(400);
    EXPECT_TRUE(trap_pending(m));
    EXPECT_EQ(ppu.scanline, -1);
    EXPECT_EQ(ppu.dot, 261);
}
