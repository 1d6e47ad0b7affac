/*
 * Wraps one core_machine in a heap handle, checks for null before each call reaches the core, and
 * remembers the vertical-blank count and program counter that the last run ended with.
 * CoreHandleDestroy releases the core and the handle together.
 */
#include "game/core_adapter.h"

#include <new>

CoreHandle* CoreHandleCreate() {
    // nothrow new gives null instead of throwing; the braces zero both remembered fields.
    CoreHandle* handle = new (std::nothrow) CoreHandle{};
    if (!handle) return nullptr;
    handle->Core = core_create();
    // No handle is returned without a core.
    if (!handle->Core) {
        delete handle;
        return nullptr;
    }
    return handle;
}

void CoreHandleDestroy(CoreHandle* handle) {
    if (!handle) return;
    core_destroy(handle->Core);
    delete handle;
}

int CoreHandleAttachRom(CoreHandle* handle, const RomImage* image) {
    if (!handle || !handle->Core || !image || !image->Data) return 0;
    // The remembered values restart at 0 before the attach, whatever the attach returns.
    handle->LastFrameNumber = 0;
    handle->LastPc = 0;
    return core_attach_rom(handle->Core, image->Data, image->Size);
}

int CoreHandleRunFrame(CoreHandle* handle, uint8_t pad1, uint8_t pad2, uint64_t max_steps,
                       run_result* result) {
    if (!handle || !handle->Core || !result) return 0;
    if (!core_run_frame(handle->Core, pad1, pad2, max_steps, result)) return 0;
    handle->LastFrameNumber = result->vblank_end;
    handle->LastPc = result->pc;
    // Example: a run the core finished with a nonzero trap_kind has still updated both fields, yet
    // gives 0.
    return result->completed && result->trap_kind == 0 ? 1 : 0;
}

int CoreHandleCopyFrame(CoreHandle* handle, uint8_t* destination, uint64_t capacity, FrameInfo* info) {
    if (!handle || !handle->Core || !destination || !info) return 0;
    *info = FrameInfo{CORE_PICTURE_WIDTH, CORE_PICTURE_HEIGHT, {0, 0, 0}};
    return core_copy_frame(handle->Core, destination, capacity);
}

void CoreHandleClearAudio(CoreHandle* handle) {
    if (handle && handle->Core) core_clear_audio(handle->Core);
}

uint64_t CoreHandleAudioAvailable(CoreHandle* handle) {
    return handle && handle->Core ? core_audio_available(handle->Core) : 0;
}

uint64_t CoreHandleReadAudio(CoreHandle* handle, int16_t* destination, uint64_t max_count) {
    return handle && handle->Core ? core_read_audio(handle->Core, destination, max_count) : 0;
}

uint64_t CoreHandleFrameNumber(const CoreHandle* handle) {
    return handle ? handle->LastFrameNumber : 0;
}

uint16_t CoreHandlePc(const CoreHandle* handle) {
    return handle ? handle->LastPc : 0;
}

int CoreHandleTrapKind(const CoreHandle* handle) {
    // Without a core the answer is CORE_TRAP_BAD_ROM.
    return handle && handle->Core ? core_last_trap_kind(handle->Core) : CORE_TRAP_BAD_ROM;
}

const char* CoreHandleTrapName(int kind) {
    return core_trap_kind_name(kind);
}
