// The cartridge deriver over small hand-made images: records and edges from
// the bytes and the annotations, and an error naming the source line for
// every program it cannot translate.
#include <gtest/gtest.h>

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "deriver/cart_translation.h"

namespace {

// A 16-byte header and 64 banks of 8 KiB: 524304 bytes, the size the CutImage case expects; bytes
// no line writes stay 0xFF.
constexpr std::size_t kImageBytes = 16 + 64 * 8192;

struct cart_fixture {
    std::vector<uint8_t> image = std::vector<uint8_t>(kImageBytes, 0xFF);
    std::vector<assembled_span> spans;
    std::vector<cart_note> notes;

    // Example: bank 63 pc $E000 gives 16 + 63 * 8192 + 0 = 516112; only the pc's low 13 bits, its
    // place in the 8 KiB window, count.
    static uint64_t offset(int bank, uint32_t pc) { return 16 + uint64_t(bank) * 8192 + (pc & 0x1FFF); }

    // One source line that assembled `bytes` at bank:pc.
    void line(int bank, uint32_t pc, std::initializer_list<uint8_t> bytes, bool data = false) {
        // Each line is named "t.s:N" from the span count, so the first line a case adds is t.s:1,
        // as the expected errors assume.
        uint64_t at = offset(bank, pc);
        for (uint8_t b : bytes) image[at++] = b;
        spans.push_back(assembled_span{pc, offset(bank, pc), uint32_t(bytes.size()), data,
                                       "t.s:" + std::to_string(spans.size() + 1)});
    }
    // The target bank and address matter only for kinds that name a target; note_instruction
    // leaves them zero.
    void note(note_kind kind, int bank, uint32_t pc, int target_bank = 0, uint32_t target = 0) {
        notes.push_back(cart_note{kind, bank, pc, target_bank, target});
    }
    translation derive() const { return derive_cart_translation(image, "t.nes", spans, notes); }
    // Gives the runtime_error's message, or an empty string when derivation succeeds; other
    // exception types pass through.
    std::string error() const {
        try {
            derive();
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "";
    }
};

// Flattens the edges in the order the deriver gives them into one "kind mode bank $pc;" string, so
// a whole edge list compares at once.
std::string edges_of(const translation_instruction& ins) {
    std::string out;
    char buf[96];
    for (const translation_edge& e : ins.edges) {
        std::snprintf(buf, sizeof buf, "%s %d %d $%04X;", e.kind.c_str(), e.mode, e.target_bank, unsigned(e.target_pc));
        out += buf;
    }
    return out;
}

TEST(CartDeriver, RecordsAndEdgesComeFromTheBytesAndTheAnnotations) {
    cart_fixture c;
    // The branch ends at $8007 and its offset, taken as a signed byte, is -7: $8007 - 7 = $8000.
    c.line(1, 0x8005, {0xD0, 0xF9});        // BNE back to $8000
    c.line(1, 0x80F0, {0xD0, 0x08});        // BNE forward to $80FA
    // The three bytes at $DFFD end on $DFFF, the window's last byte, so the next instruction is
    // expected at $E000 in bank 63.
    c.line(62, 0xDFFD, {0xAD, 0x00, 0x03}); // LDA $0300, falls through into bank 63
    // The notes are added for bank 5 first, yet the expected edges list bank 1 before bank 5.
    c.note(note_far_target, 63, 0xE000, 5, 0x8000);
    c.note(note_far_target, 63, 0xE000, 1, 0x8000);
    c.line(63, 0xE000, {0x20, 0x00, 0x80}); // JSR $8000 with bank 1 or 5 there
    // The note placed before a data line makes the deriver read that line's bytes as one
    // instruction.
    c.note(note_instruction, 63, 0xE003);
    c.line(63, 0xE003, {0x2B, 0x80}, true); // ANC #$80 spelled as data
    c.line(63, 0xE005, {0x00});             // BRK
    c.line(63, 0xE006, {0x60});             // RTS
    // This line gives no record: the seven expected entries are the six code lines and the spelled
    // one.
    c.line(63, 0xE007, {0x01, 0x02}, true); // data between code is no instruction
    // The image's last two bytes are the top of bank 63's window, low byte first, so the BRK's
    // edge goes to $E006.
    c.image[kImageBytes - 2] = 0x06;        // BRK vector $E006
    c.image[kImageBytes - 1] = 0xE0;
    const translation t = c.derive();
    struct expected {
        int bank;
        uint32_t pc;
        int opcode;
        uint32_t operand;
        int length;
        const char* edges;
    } want[] = {
        {1, 0x8005, 0xD0, 0x8000, 1,
         "conditional_branch_fallthrough 0 1 $8007;conditional_branch_target 0 1 $8000;"},
        {1, 0x80F0, 0xD0, 0x80FA, 1,
         "conditional_branch_fallthrough 0 1 $80F2;conditional_branch_target 0 1 $80FA;"},
        {62, 0xDFFD, 0xAD, 0x0300, 2, "sequential_fallthrough 0 63 $E000;"},
        {63, 0xE000, 0x20, 0x8000, 2, "direct_jsr 0 1 $8000;direct_jsr 0 5 $8000;jsr_continuation 0 63 $E003;"},
        {63, 0xE003, 0x2B, 0x0080, 1, "sequential_fallthrough 0 63 $E005;"},
        {63, 0xE005, 0x00, 0x0000, 0, "brk_interrupt 0 63 $E006;"},
        {63, 0xE006, 0x60, 0x0000, 0, "return 1 -1 $0000;"},
    };
    // ASSERT stops the test here so the loop never indexes past the records.
    ASSERT_EQ(t.instructions.size(), std::size(want));
    for (std::size_t i = 0; i < std::size(want); ++i) {
        const translation_instruction& ins = t.instructions[i];
        EXPECT_EQ(ins.bank, want[i].bank) << i;
        EXPECT_EQ(ins.pc, want[i].pc) << i;
        EXPECT_EQ(ins.opcode, want[i].opcode) << i;
        EXPECT_EQ(ins.operand, want[i].operand) << i;
        EXPECT_EQ(ins.operand_length, want[i].length) << i;
        EXPECT_EQ(edges_of(ins), want[i].edges) << i;
    }
}

// Each case breaks one thing in a fresh fixture; the message must begin with the expected text and
// may go on after it.
TEST(CartDeriver, UntranslatableProgramsStopWithTheSourceLine) {
    struct broken {
        const char* name;
        void (*build)(cart_fixture&);
        const char* error;
    } cases[] = {
        {"CutImage", [](cart_fixture& c) { c.image.pop_back(); },
         "t.nes: the image is 524303 bytes, not 524304"},
        {"NoExecutor", [](cart_fixture& c) { c.line(63, 0xE000, {0xA1, 0x10}); },
         "t.s:1: bank 63 pc $E000: opcode $A1 has no executor"},
        {"PaddingInCode", [](cart_fixture& c) { c.line(63, 0xE000, {0xEA, 0xEA, 0xEA}); },
         "t.s:1: bank 63 pc $E000: the line assembled 3 bytes, not one instruction"},
        {"FarSuccessorWithoutBank", [](cart_fixture& c) { c.line(63, 0xE000, {0x4C, 0x00, 0x80}); },
         "t.s:1: bank 63 pc $E000: successor $8000 lies in another window"},
        {"NoteForNothing",
         [](cart_fixture& c) {
             // A one-byte instruction has no far successor at $8000, so the note applies to
             // nothing.
             c.line(63, 0xE000, {0xEA});
             c.note(note_far_target, 63, 0xE000, 1, 0x8000);
         },
         "annotation at bank 63 pc $E000 (kind 1, address $8000) applies to no instruction successor"},
        {"LineInsideAnInstruction",
         [](cart_fixture& c) {
             c.line(63, 0xE000, {0xA9, 0xEA});
             // A second line starts at $E001, the operand byte of the two-byte instruction at
             // t.s:1.
             c.spans.push_back(assembled_span{0xE001, cart_fixture::offset(63, 0xE001), 1, true, "t.s:2"});
         },
         "t.s:2: the line starts inside the bytes of the instruction at t.s:1"},
        {"SpelledInstructionBeforeCode",
         [](cart_fixture& c) {
             // The note stands before a code line, not the data line it requires.
             c.note(note_instruction, 63, 0xE000);
             c.line(63, 0xE000, {0xEA});
         },
         "t.s:1: kvx_instruction stands before an instruction, not before a data line"},
        {"SpelledInstructionCut",
         [](cart_fixture& c) {
             c.note(note_instruction, 63, 0xE000);
             c.line(63, 0xE000, {0x2B}, true);
             // The spelled instruction takes two bytes, but its data line holds one and the second
             // sits on a line of its own.
             c.line(63, 0xE001, {0x80}, true);
         },
         "t.s:1: the data line after kvx_instruction holds 1 byte(s), but the instruction it spells takes 2"},
        {"LinkedElsewhere",
         [](cart_fixture& c) {
             c.image[cart_fixture::offset(63, 0xE000)] = 0xEA;
             // The span claims pc $E010 but its bytes sit at offset 0 of the window: linked $0010,
             // placed $0000.
             c.spans.push_back(assembled_span{0xE010, cart_fixture::offset(63, 0xE000), 1, false, "t.s:1"});
         },
         "t.s:1: bank 63 pc $E010: linked at offset $0010 of its window but placed at offset $0000"},
        {"LinkedBelowPrg",
         [](cart_fixture& c) {
             c.image[cart_fixture::offset(5, 0)] = 0xEA;
             // Placed at the start of bank 5 yet linked at $6000, below the $8000 PRG code needs.
             c.spans.push_back(assembled_span{0x6000, cart_fixture::offset(5, 0), 1, false, "t.s:1"});
         },
         "t.s:1: bank 5 pc $6000: code in a PRG bank must be linked at $8000 or above"},
        {"PastTheBankEnd", [](cart_fixture& c) { c.line(1, 0x9FFE, {0xAD, 0x00, 0x03}); },
         "t.s:1: bank 1 pc $9FFE: the instruction runs past the end of its bank"},
        {"PastTheImageEnd",
         [](cart_fixture& c) {
             // Starting at the image's last byte, the two bytes reach one past the end.
             c.spans.push_back(assembled_span{0xFFFF, kImageBytes - 1, 2, false, "t.s:1"});
         },
         "t.s:1: the line's bytes lie past the end of the image"},
        {"IndirectJumpWithoutTargets", [](cart_fixture& c) { c.line(63, 0xE000, {0x6C, 0x00, 0x03}); },
         "t.s:1: bank 63 pc $E000: an indirect jump needs its targets"},
    };
    for (const broken& b : cases) {
        cart_fixture c;
        b.build(c);
        const std::string error = c.error();
        // rfind at position 0 is a prefix test; on a mismatch the case name and the whole message
        // are printed.
        EXPECT_EQ(error.rfind(b.error, 0), 0u) << b.name << ": " << error;
    }
}

}  // namespace
