// Helpers shared by the core tests: the built cartridge and fresh machines.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core_interface.h"

std::vector<uint8_t> load_test_rom();

// A label's value in the test cartridge, from ld65's debug file.
uint16_t cart_symbol(const std::string& name);

struct machine_deleter {
    void operator()(core_machine* m) const { core_destroy(m); }
};
using machine_ptr = std::unique_ptr<core_machine, machine_deleter>;

machine_ptr make_machine();
// A machine with the test cartridge attached (asserts success).
machine_ptr make_attached_machine();
