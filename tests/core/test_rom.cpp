#include "test_rom.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

std::vector<uint8_t> load_test_rom() {
    std::ifstream in(KVX_TEST_ROM, std::ios::binary);
    EXPECT_TRUE(in) << "cannot open " << KVX_TEST_ROM;
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

machine_ptr make_machine() { return machine_ptr(core_create()); }

machine_ptr make_attached_machine() {
    static const std::vector<uint8_t> rom = load_test_rom();
    machine_ptr m = make_machine();
    EXPECT_EQ(core_attach_rom(m.get(), rom.data(), rom.size()), 1);
    return m;
}
