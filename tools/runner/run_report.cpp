/*
 * Folds each frame's run_result into run_totals and formats the runner's text output. add_run is
 * called once per frame in order, so the totals hold the first run's vblank start and the last
 * run's vblank end. print_frame and print_summary take the core's result struct, while print_trap
 * reads the machine's trap record directly.
 */
#include "runner/run_report.h"

#include "machine.h"
#include "trap.h"

// The vblank range of the totals spans the whole run: its start is taken only from the first run,
// and its end from each newer run.
void add_run(run_totals& t, const run_result& r) {
    if (t.runs == 0) t.vblank_start = r.vblank_start;
    ++t.runs;
    t.completed += r.completed;
    t.steps += r.steps;
    t.vblank_end = r.vblank_end;
}

// A bank of 0xFFFF prints as -1.
void print_frame(std::FILE* out, uint64_t frame, const run_result& r) {
    std::fprintf(out, "frame %llu: completed %u steps %llu vblank %llu->%llu pc $%04X bank %d trap %s\n",
                 (unsigned long long)frame, unsigned(r.completed), (unsigned long long)r.steps,
                 (unsigned long long)r.vblank_start, (unsigned long long)r.vblank_end, unsigned(r.pc),
                 r.bank == 0xFFFF ? -1 : int(r.bank), core_trap_kind_name(int(r.trap_kind)));
}

void print_summary(std::FILE* out, const run_totals& t, const run_result& last) {
    std::fprintf(out, "runs %llu completed %llu steps %llu vblank %llu->%llu\n", (unsigned long long)t.runs,
                 (unsigned long long)t.completed, (unsigned long long)t.steps, (unsigned long long)t.vblank_start,
                 (unsigned long long)t.vblank_end);
    std::fprintf(out, "last run: pc $%04X bank %d trap %u %s\n", unsigned(last.pc),
                 last.bank == 0xFFFF ? -1 : int(last.bank), unsigned(last.trap_kind),
                 core_trap_kind_name(int(last.trap_kind)));
}

// Reads the trap record inside core_machine; a code of 0 means no trap is pending and prints
// nothing.
void print_trap(std::FILE* out, const core_machine* m) {
    const trap_record& t = m->trap;
    if (t.code == 0) return;
    std::fprintf(out, "trap: kind %u %s code %u tag \"%s\"\n", unsigned(trap_kind_of_code(t.code)),
                 core_trap_kind_name(int(trap_kind_of_code(t.code))), unsigned(t.code), t.tag.c_str());
    std::fprintf(out, "  message \"%s\"\n", t.message.c_str());
    std::fprintf(out, "  bank %d pc $%04X address $%04X\n", t.bank == kNoBank ? -1 : int(t.bank), unsigned(t.pc),
                 unsigned(t.address));
    std::fprintf(out, "  context \"%s\"\n", t.context.c_str());
}
