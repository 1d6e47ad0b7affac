// The real core on the ROM this build is sealed to (KVX_TEST_ROM), from its
// cold reset, as the program starts a game.
#pragma once

#include <gtest/gtest.h>

#include "game/core_adapter.h"
#include "rom/rom_image.h"

class CartridgeCore {
public:
    CartridgeCore() = default;
    ~CartridgeCore();
    CartridgeCore(const CartridgeCore&) = delete;
    CartridgeCore& operator=(const CartridgeCore&) = delete;

    // Loads the ROM, attaches it and drops the reset's samples.
    testing::AssertionResult Start();
    // Runs `count` frames with no buttons held; fails at the first that
    // does not complete.
    testing::AssertionResult RunFrames(int count);
    CoreHandle* Handle() const { return handle_; }

private:
    RomImage rom_{};
    CoreHandle* handle_ = nullptr;
};
