/*
 * Supplies the fixtures the core tests share: the cartridge image read from KVX_TEST_ROM, the
 * bundled build whose image has the same bytes, label values from that build's debug file, and
 * machines held in a unique_ptr whose deleter calls core_destroy. The matching build and the image
 * given to attached machines are each worked out once per process, in function-local statics, so
 * every test sees the same bytes.
 */
#include "core/test_rom.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

std::vector<uint8_t> load_test_rom() {
    std::ifstream in(KVX_TEST_ROM, std::ios::binary);
    EXPECT_TRUE(in) << "cannot open " << KVX_TEST_ROM;
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

namespace {

std::vector<uint8_t> file_bytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

// The lambda runs once. A test ROM that is missing or empty, or that matches neither build's image
// byte for byte, gives null.
const cart_build* sealed_cart() {
    static const cart_build builds[] = {
        {KVX_CART_ROM, KVX_CART_DBG, KVX_CART_TRANSLATION},
        {KVX_CART_JAM_ROM, KVX_CART_JAM_DBG, KVX_CART_JAM_TRANSLATION},
    };
    static const cart_build* sealed = [] {
        const std::vector<uint8_t> rom = file_bytes(KVX_TEST_ROM);
        for (const cart_build& b : builds)
            if (!rom.empty() && file_bytes(b.rom) == rom) return &b;
        return static_cast<const cart_build*>(nullptr);
    }();
    return sealed;
}

// "sym ... name="x",...,val=0x..." records name the labels.
uint16_t cart_symbol(const std::string& name) {
    // When no build matches, labels come from the default build's debug file.
    const char* dbg = sealed_cart() ? sealed_cart()->dbg : KVX_CART_DBG;
    std::ifstream in(dbg);
    std::string line;
    const std::string key = "name=\"" + name + "\",";
    while (std::getline(in, line)) {
        // Only lines that start with "sym\t" and contain name="<name>", count. The text after val=
        // is read as hexadecimal and cut to 16 bits.
        if (line.rfind("sym\t", 0) != 0 || line.find(key) == std::string::npos) continue;
        const std::size_t val = line.find("val=");
        if (val != std::string::npos) return uint16_t(std::stoul(line.substr(val + 4), nullptr, 16));
    }
    // Reached when no record matches: the test is marked failed and 0 is returned.
    ADD_FAILURE() << "no symbol " << name << " in " << dbg;
    return 0;
}

machine_ptr make_machine() { return machine_ptr(core_create()); }

machine_ptr make_attached_machine() {
    // Read once, so every attached machine gets the same image.
    static const std::vector<uint8_t> rom = load_test_rom();
    machine_ptr m = make_machine();
    EXPECT_EQ(core_attach_rom(m.get(), rom.data(), rom.size()), 1);
    return m;
}
