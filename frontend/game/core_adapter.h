// The frontend's one door to the static core: a handle around one machine,
// and the quick snapshot file's read and write.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core_interface.h"
#include "rom/rom_image.h"

struct CoreHandle {
    core_machine* Core;        // owned; never null in a handle CoreHandleCreate gave
    uint64_t LastFrameNumber;  // vertical-blank count at the end of the last run
    uint16_t LastPc;           // program counter at the end of the last run
};

// Comes with each copied index picture.
struct FrameInfo {
    uint32_t Width;
    uint32_t Height;
    uint32_t Reserved[3];
};

// Every operation accepts a null handle (and a handle without a core) and
// then gives 0, nothing, or trap kind 5.
CoreHandle* CoreHandleCreate();
void CoreHandleDestroy(CoreHandle* handle);
int CoreHandleAttachRom(CoreHandle* handle, const RomImage* image);
// 1 only when a whole frame ran without a trap; every run the core carried
// out updates LastFrameNumber and LastPc, complete or not.
int CoreHandleRunFrame(CoreHandle* handle, uint8_t pad1, uint8_t pad2, uint64_t max_steps,
                       run_result* result);
int CoreHandleCopyFrame(CoreHandle* handle, uint8_t* destination, uint64_t capacity, FrameInfo* info);
void CoreHandleClearAudio(CoreHandle* handle);
uint64_t CoreHandleAudioAvailable(CoreHandle* handle);
uint64_t CoreHandleReadAudio(CoreHandle* handle, int16_t* destination, uint64_t max_count);
uint64_t CoreHandleFrameNumber(const CoreHandle* handle);
uint16_t CoreHandlePc(const CoreHandle* handle);
int CoreHandleTrapKind(const CoreHandle* handle);
const char* CoreHandleTrapName(int kind);

// Result codes of the snapshot file operations; the message buffer gets the
// reason (empty on success) as WriteMessage writes it.
enum SnapshotFileResult {
    SnapshotOk = 0,
    SnapshotInvalidRequest = 1,
    SnapshotOutOfMemory = 2,
    SnapshotFileFailed = 3,
    SnapshotRefused = 4,
};

// Reads the whole file at the UTF-8 path and hands it to the core.
int CoreHandleLoadSnapshot(CoreHandle* handle, const char* path, char* message, size_t capacity);
// Writes the core's snapshot to "<path>.tmp", commits it to the disk and then
// moves it onto the path; every failure leaves the old file as it was.
int CoreHandleSaveSnapshot(CoreHandle* handle, const char* path, char* message, size_t capacity);
