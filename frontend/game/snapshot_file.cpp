// The quick snapshot file: the core's snapshot blob byte for byte.
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "common/message_buffer.h"
#include "common/utf8_file.h"
#include "game/core_adapter.h"

namespace {

// Loads and saves the core's snapshot blob as a raw file. Every outcome is returned as a result
// code, with a matching text written into the caller's message buffer through this one helper.
// Loading reads the whole file into memory, closes it and hands the bytes to the core. Saving asks
// the core for its size, fills a block of that size, writes it to a ".tmp" file beside the target
// and then replaces the target with it. Each failure frees the memory held so far and returns
// before later steps run, and a success still writes an empty message.
int Report(char* message, size_t capacity, int code, const char* text) {
    WriteMessage(message, capacity, text);
    return code;
}

// Reads the whole open file into a zero-filled block; null when the size
// cannot be measured, is 0, cannot be allocated or the read comes back short.
uint8_t* ReadWholeFile(std::FILE* file, size_t* size_out) {
    // Seeking to the end and reading the position measures the size; ftell gives -1 on failure,
    // which the size <= 0 test rejects along with an empty file.
    if (std::fseek(file, 0, SEEK_END) != 0) return nullptr;
    const long size = std::ftell(file);
    if (size <= 0 || std::fseek(file, 0, SEEK_SET) != 0) return nullptr;
    // The long is positive here, so the cast keeps its value and calloc with element size 1 gives
    // exactly that many bytes.
    uint8_t* bytes = static_cast<uint8_t*>(std::calloc(size_t(size), 1));
    if (!bytes) return nullptr;
    // A short read frees the block, so the caller gets either null or a full copy.
    if (std::fread(bytes, 1, size_t(size), file) != size_t(size)) {
        std::free(bytes);
        return nullptr;
    }
    *size_out = size_t(size);
    return bytes;
}

}  // namespace

int CoreHandleLoadSnapshot(CoreHandle* handle, const char* path, char* message, size_t capacity) {
    // A null handle, a handle without a core, a null path and an empty path all stop here before
    // any file is opened.
    if (!handle || !handle->Core || !path || !path[0])
        return Report(message, capacity, SnapshotInvalidRequest, "Invalid snapshot load request");
    std::FILE* file = OpenUtf8File(path, L"rb");
    if (!file)
        return Report(message, capacity, SnapshotFileFailed, "The snapshot file could not be opened");
    size_t size = 0;
    uint8_t* bytes = ReadWholeFile(file, &size);
    // The file is closed before the result is judged, so it is closed on every path, also after a
    // failed read; a failed close counts as a failed load.
    const bool closed = std::fclose(file) == 0;
    // The chain stops at the first false, so the core only sees a full block from a cleanly closed
    // file; an unreadable file therefore reports the same text as a blob the core refuses.
    const bool loaded = closed && bytes && core_load_snapshot(handle->Core, bytes, size);
    // free does nothing with null, so this is correct whether or not the read produced a block.
    std::free(bytes);
    if (!loaded) return Report(message, capacity, SnapshotRefused, "The snapshot is not compatible");
    return Report(message, capacity, SnapshotOk, "");
}

int CoreHandleSaveSnapshot(CoreHandle* handle, const char* path, char* message, size_t capacity) {
    if (!handle || !handle->Core || !path || !path[0])
        return Report(message, capacity, SnapshotInvalidRequest, "Invalid snapshot save request");
    const uint64_t size = core_snapshot_size(handle->Core);
    // A zero size is treated as the core having no snapshot to give.
    if (size == 0)
        return Report(message, capacity, SnapshotRefused, "The static core did not provide a snapshot");
    // Where size_t is narrower than 64 bits, a larger size is reported as out of memory instead of
    // being cut short by the cast.
    uint8_t* blob = size <= SIZE_MAX ? static_cast<uint8_t*>(std::calloc(size_t(size), 1)) : nullptr;
    if (!blob) return Report(message, capacity, SnapshotOutOfMemory, "Not enough memory for the snapshot");
    uint64_t written = 0;
    // A core that writes fewer or more bytes than it declared is refused too, so a partial blob
    // never reaches the file.
    if (!core_save_snapshot(handle->Core, blob, size, &written) || written != size) {
        std::free(blob);
        return Report(message, capacity, SnapshotRefused, "The static core could not save its state");
    }

    // Beside the target, so the move stays on one volume and is one step.
    std::string temporary;
    // The concatenation can throw bad_alloc; catching it lets the blob be freed and a code
    // returned instead of the exception leaving the function.
    try {
        temporary = std::string(path) + ".tmp";
    } catch (const std::bad_alloc&) {
        std::free(blob);
        return Report(message, capacity, SnapshotOutOfMemory, "Not enough memory for the snapshot");
    }
    std::FILE* file = OpenUtf8File(temporary.c_str(), L"wb");
    if (!file) {
        std::free(blob);
        return Report(message, capacity, SnapshotFileFailed,
                      "The temporary snapshot file could not be opened");
    }
    // The commit step runs only after every byte was written.
    const bool written_out = std::fwrite(blob, 1, size_t(size), file) == size_t(size) && FlushAndCommit(file);
    const bool closed = std::fclose(file) == 0;
    std::free(blob);
    // The target is only replaced when writing, committing and closing all succeeded, so an
    // earlier failure leaves the target path untouched.
    if (written_out && closed && ReplaceUtf8File(temporary.c_str(), path))
        return Report(message, capacity, SnapshotOk, "");
    // The leftover temporary file is removed on any failure, including a failed replace.
    RemoveUtf8File(temporary.c_str());
    return Report(message, capacity, SnapshotFileFailed, "The snapshot file could not be committed");
}
