/*
 * Turns the assembler's line spans and the cartridge image into a translation. run walks the spans
 * in order, skips the header and plain data lines, and builds one record per instruction line; its
 * edges come from the opcode and operand bytes. Notes are grouped by the (bank, pc) they annotate.
 * note_at, notes and banks_at mark each note they return, and run refuses everything if any note
 * stays unused. instruction sets current_ and span_ before add_edges, because the note lookups and
 * failures there read them.
 */
#include "deriver/cart_translation.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>

#include "cpu/opcode_table.h"
#include "translation_file/translation_rules.h"

namespace {

// The image must be a 16-byte header and 64 banks of 8 KiB: 16 + 64 × 8192 = 524304 bytes, with
// bank n starting at file offset 16 + n × 8192.
constexpr uint64_t kHeaderBytes = 16;
constexpr uint64_t kBankBytes = 8192;
constexpr uint64_t kBanks = 64;

// Formats "$" and four upper-case hex digits, e.g. 0xE000 gives "$E000".
std::string hex4(uint32_t v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "$%04X", unsigned(v));
    return buf;
}

using key = std::pair<int, uint32_t>;  // (bank, pc)

struct note_set {
    std::vector<const cart_note*> list;
    std::vector<bool> used;
};

class deriver {
public:
    // Keeps pointers into `notes` and references to the image and name, so all three must outlive
    // the deriver. Several notes at one instruction share one list.
    deriver(const std::vector<uint8_t>& image, const std::string& image_name, const std::vector<cart_note>& notes)
        : image_(image), image_name_(image_name) {
        for (const cart_note& n : notes) by_insn_[key(n.bank, n.pc)].push_back(&n);
    }

    translation run(const std::vector<assembled_span>& spans) {
        if (image_.size() != kHeaderBytes + kBanks * kBankBytes)
            throw std::runtime_error(image_name_ + ": the image is " + std::to_string(image_.size()) + " bytes, not " +
                                     std::to_string(kHeaderBytes + kBanks * kBankBytes) +
                                     " (a 16-byte header and 64 banks of 8 KiB)");
        translation t;
        // Spans must come in file order. For example, a three-byte instruction at offset 100 sets
        // covered to 103, and a later span starting at 101 is refused.
        uint64_t covered = 0;  // file offsets below this belong to the last instruction
        std::string last;      // its source line
        for (assembled_span s : spans) {
            if (s.file_offset < kHeaderBytes) continue;
            if (s.file_offset + s.size > image_.size())
                fail(s, "the line's bytes lie past the end of the image");
            if (s.file_offset < covered) fail(s, "the line starts inside the bytes of the instruction at " + last);
            if (note_at(s, note_instruction)) {
                // Spelled as data, taken as the instruction it is.
                if (!s.data) fail(s, "kvx_instruction stands before an instruction, not before a data line");
                // The size check runs only when the spelled opcode has an executor. Without one,
                // the span goes on to instruction, which refuses it.
                const opcode_entry& op = kOpcodeTable[byte_at(s.file_offset)];
                if (op.executor && s.size != 1u + op.operand_length)
                    fail(s, "the data line after kvx_instruction holds " + std::to_string(s.size) +
                                " byte(s), but the instruction it spells takes " +
                                std::to_string(1 + op.operand_length) + " (write it on one .byte line)");
                s.data = false;
            } else if (s.data) {
                // Other data lines get no record and do not move covered.
                continue;
            }
            t.instructions.push_back(instruction(s));
            covered = s.file_offset + s.size;
            last = s.source;
        }
        // A note counts as used only once a lookup of its kind at its instruction returned it. A
        // far-target note whose address matches no successor is never returned, so it is refused
        // here.
        for (const auto& [k, list] : by_insn_) {
            for (const cart_note* n : list) {
                if (!used_.count(n))
                    throw std::runtime_error("annotation at bank " + std::to_string(k.first) + " pc " + hex4(k.second) +
                                             " (kind " + std::to_string(int(n->kind)) +
                                             ", address " + hex4(n->target) + ") applies to no instruction successor");
            }
        }
        return t;
    }

private:
    [[noreturn]] void fail(const assembled_span& s, const std::string& what) const {
        throw std::runtime_error(s.source + ": " + what);
    }

    // Returns the first note of the kind at the span's (bank, pc) and marks only that one used.
    // The bank is the file offset's 8 KiB bank, e.g. offset 16 + 3 × 8192 + 5 gives bank 3.
    const cart_note* note_at(const assembled_span& s, note_kind kind) {
        const int bank = int((s.file_offset - kHeaderBytes) / kBankBytes);
        const auto it = by_insn_.find(key(bank, s.address));
        if (it == by_insn_.end()) return nullptr;
        for (const cart_note* n : it->second)
            if (n->kind == kind) {
                used_.insert(n);
                return n;
            }
        return nullptr;
    }

    // Bytes past the image read as 0xFF, so operand reads at the very end stay in bounds.
    uint8_t byte_at(uint64_t offset) const { return offset < image_.size() ? image_[offset] : 0xFF; }

    translation_instruction instruction(const assembled_span& s) {
        translation_instruction ins;
        ins.bank = int((s.file_offset - kHeaderBytes) / kBankBytes);
        ins.pc = s.address;
        ins.opcode = byte_at(s.file_offset);
        ins.source = s.source;
        const opcode_entry& op = kOpcodeTable[std::size_t(ins.opcode)];
        const std::string where = "bank " + std::to_string(ins.bank) + " pc " + hex4(ins.pc);
        const uint64_t offset = (s.file_offset - kHeaderBytes) % kBankBytes;
        if (ins.pc < 0x8000) fail(s, where + ": code in a PRG bank must be linked at $8000 or above");
        // The pc's offset in its 8 KiB window must equal its offset in the bank. $A006 at bank
        // offset $0006 passes, since $A006 & $1FFF = $0006; at offset $0007 it is refused.
        if ((ins.pc & 0x1FFF) != offset)
            fail(s, where + ": linked at offset " + hex4(ins.pc & 0x1FFF) + " of its window but placed at offset " +
                        hex4(uint32_t(offset)) + " of the bank (the memory area's start and its place disagree)");
        if (!op.executor) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "$%02X", unsigned(ins.opcode));
            fail(s, where + ": opcode " + buf + " has no executor");
        }
        if (s.size != 1u + op.operand_length)
            fail(s, where + ": the line assembled " + std::to_string(s.size) +
                        " bytes, not one instruction (padding in code belongs in .byte lines)");
        if (offset + s.size > kBankBytes) fail(s, where + ": the instruction runs past the end of its bank");
        ins.operand_length = op.operand_length;
        const uint32_t b1 = byte_at(s.file_offset + 1), b2 = byte_at(s.file_offset + 2);
        // A branch operand becomes an absolute target counted from the next instruction. At pc
        // $E000, offset byte $FE gives $E002 - 2 = $E000. Other one-byte operands stay the plain
        // byte.
        if (op.operand_length == 1)
            ins.operand = is_branch_opcode(ins.opcode) ? (ins.pc + 2 + uint32_t(int8_t(b1))) & 0xFFFF : b1;
        else if (op.operand_length == 2)
            ins.operand = b1 | b2 << 8;
        // add_edges reads these. span_ points at run's loop copy, so it is valid only during this
        // call.
        current_ = key(ins.bank, ins.pc);
        span_ = &s;
        add_edges(ins);
        // Kinds compare as strings, then target bank, then pc. The stable sort keeps repeated
        // equal edges in the order they were added.
        std::stable_sort(ins.edges.begin(), ins.edges.end(), [](const translation_edge& a, const translation_edge& b) {
            return std::tie(a.kind, a.target_bank, a.target_pc) < std::tie(b.kind, b.target_bank, b.target_pc);
        });
        return ins;
    }

    // Unlike note_at, this returns and marks every note of the kind at the current instruction.
    std::vector<const cart_note*> notes(note_kind kind) {
        std::vector<const cart_note*> out;
        const auto it = by_insn_.find(current_);
        if (it == by_insn_.end()) return out;
        for (const cart_note* n : it->second)
            if (n->kind == kind) {
                out.push_back(n);
                used_.insert(n);
            }
        return out;
    }

    // The banks that may be mapped at `target` when the instruction goes
    // there: its own within its window, 63 in $E000-$FFFF, else what the
    // source annotated.
    std::vector<int> banks_at(const translation_instruction& ins, uint32_t target) {
        // A target below $8000 yields the single bank -1.
        if (target < 0x8000) return {-1};
        // Same window: pc $A010 and target $BF00 both mask to $A000, so the target lies in the
        // instruction's own bank.
        if ((target & 0xE000) == (ins.pc & 0xE000)) return {ins.bank};
        if (target >= 0xE000) return {63};
        std::vector<int> banks;
        // Each far-target note naming this exact address adds its bank, so one successor may get
        // edges into several banks.
        if (const auto it = by_insn_.find(current_); it != by_insn_.end())
            for (const cart_note* n : it->second)
                if (n->kind == note_far_target && n->target == target) {
                    banks.push_back(n->target_bank);
                    used_.insert(n);
                }
        if (banks.empty())
            fail(*span_, "bank " + std::to_string(ins.bank) + " pc " + hex4(ins.pc) + ": successor " + hex4(target) +
                             " lies in another window; name its bank with kvx_far");
        return banks;
    }

    static translation_edge edge(const char* kind, int mode, int bank, uint32_t target, const char* note = "") {
        translation_edge e;
        e.kind = kind;
        e.mode = mode;
        e.target_bank = bank;
        e.target_pc = target & 0xFFFF;
        e.note = note;
        return e;
    }

    void add_to(translation_instruction& ins, const char* kind, uint32_t target) {
        for (int bank : banks_at(ins, target & 0xFFFF)) ins.edges.push_back(edge(kind, 0, bank, target));
    }

    void add_edges(translation_instruction& ins) {
        // Gives the address after the instruction, wrapping at 16 bits: a one-byte instruction at
        // $FFFF gives $0000.
        const uint32_t next = (ins.pc + uint32_t(ins.operand_length) + 1) & 0xFFFF;
        switch (ins.opcode) {
            case 0x10: case 0x30: case 0x90: case 0xB0: case 0xD0: case 0xF0:
                // With a no-fallthrough note, the fall-through becomes a mode-1 edge in the
                // instruction's own bank, so banks_at is never asked about it.
                if (!notes(note_no_fallthrough).empty())
                    ins.edges.push_back(edge("formally_excluded_fallthrough", 1, ins.bank, next,
                                             "fall-through excluded by the source annotation"));
                else
                    add_to(ins, "conditional_branch_fallthrough", next);
                add_to(ins, "conditional_branch_target", ins.operand);
                break;
            case 0x4C:
                add_to(ins, "direct_jmp", ins.operand);
                break;
            case 0x20: {
                // With no dispatch-target note, the call gets its callee plus the continuation
                // after the three-byte instruction.
                const std::vector<const cart_note*> targets = notes(note_dispatch_target);
                if (targets.empty()) {
                    add_to(ins, "direct_jsr", ins.operand);
                    add_to(ins, "jsr_continuation", next);
                } else {
                    // The bytes after a stack-dispatch call are its table, not code.
                    add_to(ins, "stack_dispatch_helper", ins.operand);
                    // Dispatch targets take their bank straight from the note, not through
                    // banks_at.
                    for (const cart_note* n : targets)
                        ins.edges.push_back(edge("stack_dispatch_target", 0, n->target_bank, n->target));
                }
                break;
            }
            case 0x6C: {
                const std::vector<const cart_note*> targets = notes(note_jump_target);
                // Both lookups run before the check, so every jump-target and terminal note here
                // is marked used. One jump may get both kinds of edge.
                const bool terminal = !notes(note_dispatch_terminal).empty();
                if (targets.empty() && !terminal)
                    fail(*span_, "bank " + std::to_string(ins.bank) + " pc " + hex4(ins.pc) +
                                     ": an indirect jump needs its targets (kvx_jump_target) or kvx_dispatch_terminal");
                for (const cart_note* n : targets)
                    ins.edges.push_back(edge("finite_indirect_target", 0, n->target_bank, n->target));
                if (terminal)
                    ins.edges.push_back(edge("stack_dispatch_terminal", 1, -1, 0,
                                             "target taken from the armed stack-dispatch list"));
                break;
            }
            case 0x60:
                ins.edges.push_back(edge("return", 1, -1, 0, "JSR caller continuation from 6502 stack"));
                break;
            case 0x40:
                ins.edges.push_back(edge("interrupt_return", 1, -1, 0, "interrupted continuation from 6502 stack"));
                break;
            case 0x02:
                ins.edges.push_back(edge("stop_trap", 1, -1, 0, "JAM halts the CPU; no successor"));
                break;
            case 0x00: {
                // The vector lies in bank 63 at $FFFE, the last bytes of the image.
                const uint64_t vec = image_.size() - 2;
                add_to(ins, "brk_interrupt", uint32_t(byte_at(vec) | byte_at(vec + 1) << 8));
                break;
            }
            default:
                add_to(ins, "sequential_fallthrough", next);
                break;
        }
    }

    const std::vector<uint8_t>& image_;
    const std::string& image_name_;
    std::map<key, std::vector<const cart_note*>> by_insn_;
    // Holds every note any lookup returned. run compares it with by_insn_ at the end.
    std::set<const cart_note*> used_;
    key current_{};
    const assembled_span* span_ = nullptr;
};

}  // namespace

translation derive_cart_translation(const std::vector<uint8_t>& image, const std::string& image_name,
                                    const std::vector<assembled_span>& spans, const std::vector<cart_note>& notes) {
    // The deriver is a temporary, so its references and note pointers need to live only through
    // this call.
    return deriver(image, image_name, notes).run(spans);
}
