// Writes the fuzzers' seed inputs from a real machine: blobs and payloads
// of a freshly attached machine, of one that has run, and of one holding a
// trap, an armed stack-slot annotation and an armed stack dispatch.
//
//   kvx_fuzz_seeds <rom.nes> <snapshot seed dir> <payload seed dir>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "machine.h"

namespace {

// The same header length the payload fuzzer uses; a payload seed is the blob with these bytes
// dropped.
constexpr size_t kHeaderBytes = 148;

// Unlike save_or_abort, both results are ignored: a refused size query leaves size at 0 and gives
// an empty blob, which write_seed rejects.
std::vector<uint8_t> blob_of(core_machine* m) {
    uint64_t size = 0;
    core_save_snapshot(m, nullptr, 0, &size);
    std::vector<uint8_t> blob(size);
    core_save_snapshot(m, blob.data(), blob.size(), &size);
    return blob;
}

// A file that cannot be opened leaves the stream failed, so the write does nothing and false comes
// back.
bool write_file(const std::string& path, const uint8_t* bytes, size_t size) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes), std::streamsize(size));
    return bool(out);
}

// Writes <name>.kvxstate into the blob folder and <name>.payload into the payload folder; the
// payload is skipped when the first write fails.
bool write_seed(core_machine* m, const std::string& name, const char* blob_dir, const char* payload_dir) {
    const std::vector<uint8_t> blob = blob_of(m);
    if (blob.size() <= kHeaderBytes) return false;
    return write_file(std::string(blob_dir) + "/" + name + ".kvxstate", blob.data(), blob.size()) &&
           write_file(std::string(payload_dir) + "/" + name + ".payload", blob.data() + kHeaderBytes,
                      blob.size() - kHeaderBytes);
}

}  // namespace

int main(int argc, char** argv) {
    // Exit code 2 means bad arguments, and 1 a failed attach or write.
    if (argc != 4) {
        std::fprintf(stderr, "usage: kvx_fuzz_seeds <rom.nes> <snapshot seed dir> <payload seed dir>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<uint8_t> rom((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    core_machine* m = core_create();
    if (!m || core_attach_rom(m, rom.data(), rom.size()) != 1) {
        std::fprintf(stderr, "kvx_fuzz_seeds: cannot attach %s\n", argv[1]);
        return 1;
    }
    // Once ok is false, the && skips the later writes, though the machine is still run and
    // altered.
    bool ok = write_seed(m, "attached", argv[2], argv[3]);

    run_result result;
    for (int frame = 0; frame < 30; ++frame) core_run_frame(m, frame & 1 ? 0x08 : 0x01, 0, 0, &result);
    ok = ok && write_seed(m, "after_frames", argv[2], argv[3]);

    // These fields are set by hand rather than reached by running, so the third seed comes from a
    // machine holding a trap, an armed slot at 0xFB and a dispatch with both of its targets
    // filled.
    m->trap.code = 2;
    m->trap.bank = 63;
    m->trap.pc = 0xE012;
    m->trap.address = 0xE012;
    m->trap.context = "continuation left open by the translation";
    m->trap.tag = "V04/V10";
    m->trap.message = "selected control-flow edge remains deliberately unresolved";
    m->stack_slots[0xFB].valid = true;
    m->stack_slots[0xFB].value = 0x8003;
    m->stack_slots[0xFB].text = "return into a table";
    m->stack_dispatch.active = true;
    m->stack_dispatch.target_count = 2;
    m->stack_dispatch.targets[0] = 0x8100;
    m->stack_dispatch.targets[1] = 0x8200;
    m->stack_dispatch.guard_text = "selector below 2";
    ok = ok && write_seed(m, "trap_and_stack", argv[2], argv[3]);

    core_destroy(m);
    if (!ok) std::fprintf(stderr, "kvx_fuzz_seeds: cannot write the seeds\n");
    return ok ? 0 : 1;
}
