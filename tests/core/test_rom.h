// Helpers shared by the core tests: the built cartridge and fresh machines.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core_interface.h"

std::vector<uint8_t> load_test_rom();

// One build of the bundled cartridge: its image, ld65's debug file and its
// derived translation.
struct cart_build {
    const char* rom;
    const char* dbg;
    const char* translation;
};

// The build the core is sealed to, told apart by its bytes: the default one
// or the JAM build (a tree made for it as for a user's dump); null when the
// core is built for another ROM.
const cart_build* sealed_cart();

// A label's value in the sealed build (else the default one), from ld65's
// debug file.
uint16_t cart_symbol(const std::string& name);

struct machine_deleter {
    void operator()(core_machine* m) const { core_destroy(m); }
};
using machine_ptr = std::unique_ptr<core_machine, machine_deleter>;

machine_ptr make_machine();
// A machine with the test cartridge attached (asserts success).
machine_ptr make_attached_machine();
