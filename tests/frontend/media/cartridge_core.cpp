/*
 * Runs the real core on the test ROM. Start loads and attaches the ROM and clears the audio the
 * reset produced, RunFrames then advances the core, and the destructor frees both the handle and
 * the ROM image.
 */
#include "cartridge_core.h"

CartridgeCore::~CartridgeCore() {
    CoreHandleDestroy(handle_);
    FreeRomImage(&rom_);
}

testing::AssertionResult CartridgeCore::Start() {
    char message[256] = "";
    if (LoadRomFile(KVX_TEST_ROM, &rom_, message, sizeof message) != 1)
        return testing::AssertionFailure() << KVX_TEST_ROM << ": " << message;
    handle_ = CoreHandleCreate();
    if (!handle_ || CoreHandleAttachRom(handle_, &rom_) != 1)
        return testing::AssertionFailure() << "the core did not take " << KVX_TEST_ROM;
    CoreHandleClearAudio(handle_);
    return testing::AssertionSuccess();
}

testing::AssertionResult CartridgeCore::RunFrames(int count) {
    for (int i = 0; i < count; ++i) {
        run_result result{};
        // No buttons are held; a failure reports the frame number, the trap's name and the PC.
        if (CoreHandleRunFrame(handle_, 0, 0, 0, &result) != 1)
            return testing::AssertionFailure() << "frame " << CoreHandleFrameNumber(handle_) << " trapped: "
                                               << CoreHandleTrapName(CoreHandleTrapKind(handle_)) << " at PC "
                                               << CoreHandlePc(handle_);
    }
    return testing::AssertionSuccess();
}
