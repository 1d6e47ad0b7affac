// Figures of the core on one ROM: speed of whole frames, of the bus cycle
// alone, and the heap allocations made while frames run (the core promises
// none per step or frame).
//
//   kvx_core_bench <rom.nes> [frames]     (default 1800 frames, 30 s of play)
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <new>
#include <vector>

#include "bus/bus.h"
#include "core_interface.h"
#include "machine.h"

namespace {

unsigned long long allocations = 0;

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// Every allocation function is replaced (not only the plain ones), so that
// each is counted and no block is freed by a family it did not come from.
namespace {

void* allocate(std::size_t size, std::size_t align) noexcept {
    ++allocations;
    if (size == 0) size = 1;
    if (align <= alignof(std::max_align_t)) return std::malloc(size);
    // aligned_alloc takes whole multiples of the alignment.
    return std::aligned_alloc(align, (size + align - 1) / align * align);
}

void* allocate_or_throw(std::size_t size, std::size_t align) {
    if (void* p = allocate(size, align)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return allocate_or_throw(size, 0); }
void* operator new[](std::size_t size) { return allocate_or_throw(size, 0); }
void* operator new(std::size_t size, std::align_val_t align) { return allocate_or_throw(size, std::size_t(align)); }
void* operator new[](std::size_t size, std::align_val_t align) { return allocate_or_throw(size, std::size_t(align)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size, 0); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size, 0); }
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return allocate(size, std::size_t(align));
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return allocate(size, std::size_t(align));
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kvx_core_bench <rom.nes> [frames]\n");
        return 2;
    }
    const unsigned long frames = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1800;
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<uint8_t> rom((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    core_machine* m = core_create();
    if (!m || !core_attach_rom(m, rom.data(), rom.size())) {
        std::fprintf(stderr, "kvx_core_bench: the core refuses %s\n", argv[1]);
        return 1;
    }
    std::printf("machine record: %zu bytes\n", sizeof(core_machine));

    // Whole frames, reading the audio out as the program does.
    std::vector<int16_t> samples(4096);
    run_result r{};
    unsigned long long steps = 0, completed = 0;
    const unsigned long long cycles_before = m->clock.cpu_cycles;
    const unsigned long long allocations_before = allocations;
    const auto start = std::chrono::steady_clock::now();
    for (unsigned long f = 0; f < frames; ++f) {
        core_run_frame(m, uint8_t(f & 0x81), 0, 0, &r);
        steps += r.steps;
        completed += r.completed;
        core_read_audio(m, samples.data(), samples.size());
        if (r.trap_kind != 0) break;
    }
    const double elapsed = seconds_since(start);
    const unsigned long long frame_allocations = allocations - allocations_before;
    const double cycles = double(m->clock.cpu_cycles - cycles_before);
    std::printf("frames: %llu completed in %.3f s: %.1f frames/s (%.1fx the console's 60.1)\n", completed,
                elapsed, completed / elapsed, completed / elapsed / 60.0988138974405);
    std::printf("steps: %.0f per frame, %.2f M/s; CPU cycles: %.2f M/s emulated\n", double(steps) / completed,
                steps / elapsed / 1e6, cycles / elapsed / 1e6);
    std::printf("heap allocations while running frames: %llu\n", frame_allocations);

    // The bus cycle alone (a RAM read: APU cycle, three PPU dots, the access).
    const unsigned long long bus_cycles = 5000000;
    uint8_t value = 0;
    const auto bus_start = std::chrono::steady_clock::now();
    for (unsigned long long i = 0; i < bus_cycles; ++i) bus_read(m, uint16_t(i & 0x7FF), "BENCH_READ", &value);
    const double bus_elapsed = seconds_since(bus_start);
    std::printf("bus cycle: %.1f ns (%.2f M cycles/s)\n", bus_elapsed / bus_cycles * 1e9,
                bus_cycles / bus_elapsed / 1e6);
    core_destroy(m);
    return r.trap_kind == 0 ? 0 : 3;
}
