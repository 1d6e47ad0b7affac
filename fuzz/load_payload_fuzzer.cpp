// Hostile snapshot payloads: the input is a payload, put behind a header
// with its true length and digest, so every mutation reaches the parse and
// the range checks instead of stopping at the digest.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_machine.h"

namespace {

constexpr size_t kHeaderBytes = 148;
constexpr size_t kLengthAt = 108;
constexpr size_t kDigestAt = 116;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    core_machine* m = fuzz_machine();
    const std::vector<uint8_t>& base = baseline_blob();
    std::vector<uint8_t> blob(base.begin(), base.begin() + kHeaderBytes);
    blob.insert(blob.end(), data, data + size);
    for (int i = 0; i < 8; ++i) blob[kLengthAt + size_t(i)] = uint8_t(uint64_t(size) >> (8 * i));
    sha256(blob.data() + kDigestAt, blob.data() + kHeaderBytes, size);
    if (core_load_snapshot(m, blob.data(), blob.size()) == 1) exercise_loaded_state(m);
    return 0;
}
