/*
 * Saves the game's converted picture as a 24-bit BMP. CaptureScreenshot checks and copies the
 * presenter's pixels, and SaveScreenshot makes the folder and picks the time. CreateScreenshotFile
 * claims the first unused counter name with CREATE_NEW, and WriteBmp writes the header and then
 * the rows bottom up through WriteAllBytes. A file that cannot be fully written or closed is
 * deleted.
 */
#include "game/screenshot.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

#include "common/program_paths.h"
#include "game/bmp_image.h"
#include "game/live_game.h"

namespace {

constexpr uint32_t kLastCounter = 9999;
constexpr size_t kNameUnits = 192;

// Opens a new file under the first free counter; INVALID_HANDLE_VALUE when
// all are taken or the folder refuses the file.
HANDLE CreateScreenshotFile(const std::wstring& folder, const SYSTEMTIME& time, std::wstring* path) {
    // CREATE_NEW never overwrites: an existing name moves on to the next counter, and any other
    // error ends the search at once.
    for (uint32_t counter = 0; counter <= kLastCounter; ++counter) {
        *path = folder + L"\\" + ScreenshotFileName(time, counter);
        const HANDLE file = CreateFileW(path->c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) return file;
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
    return INVALID_HANDLE_VALUE;
}

bool WriteBmp(HANDLE file, const uint32_t* pixels, uint32_t width, uint32_t height) {
    uint8_t header[kBmpHeaderSize];
    BuildBmpHeader(width, height, header);
    if (!WriteAllBytes(file, header, kBmpHeaderSize)) return false;
    std::vector<uint8_t> row(BmpStride(width));
    // BMP rows go bottom up, so the last picture row comes first: for a height of 240, y runs from
    // 239 down to 0.
    for (uint32_t y = height; y-- > 0;) {
        // The row index is widened before multiplying, so the offset cannot wrap in 32 bits.
        BuildBmpRow(pixels + size_t(y) * width, width, row.data());
        if (!WriteAllBytes(file, row.data(), uint32_t(row.size()))) return false;
    }
    return true;
}

}  // namespace

bool WriteAllBytes(HANDLE file, const uint8_t* bytes, uint32_t count) {
    while (count > 0) {
        DWORD written = 0;
        // A call that writes nothing fails rather than looping forever.
        if (!WriteFile(file, bytes, count, &written, nullptr) || written == 0) return false;
        bytes += written;
        count -= written;
    }
    return true;
}

std::wstring ScreenshotFileName(const SYSTEMTIME& time, uint32_t counter) {
    wchar_t name[kNameUnits] = {};
    // Counter 7 prints as 0007; every field is zero-padded to a fixed width.
    std::swprintf(name, kNameUnits, L"Korvex %04u-%02u-%02u %02u-%02u-%02u-%03u-%04u.bmp", unsigned(time.wYear),
                  unsigned(time.wMonth), unsigned(time.wDay), unsigned(time.wHour), unsigned(time.wMinute),
                  unsigned(time.wSecond), unsigned(time.wMilliseconds), unsigned(counter));
    return name;
}

bool SaveScreenshot(const std::wstring& program_folder, const uint32_t* pixels, uint32_t width, uint32_t height,
                    const SYSTEMTIME* time) {
    const std::wstring folder = program_folder + L"\\Screenshots";
    if (!EnsureDirectory(folder)) return false;
    SYSTEMTIME now{};
    if (!time) {
        GetLocalTime(&now);
        time = &now;
    }
    std::wstring path;
    const HANDLE file = CreateScreenshotFile(folder, *time, &path);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool complete = WriteBmp(file, pixels, width, height);
    // A failed close also counts as an incomplete file.
    if (!CloseHandle(file)) complete = false;
    if (!complete) DeleteFileW(path.c_str());
    return complete;
}

bool CaptureScreenshot(LiveGame* game) {
    if (!game) return false;
    const VideoPresenter& video = game->video;
    // Sizes outside 1 to the picture limits mean there is no usable frame, so nothing is created.
    if (!video.HasFrame || video.FrameWidth < 1 || video.FrameWidth > kPictureWidth || video.FrameHeight < 1 ||
        video.FrameHeight > kPictureHeight)
        return false;
    const uint32_t width = uint32_t(video.FrameWidth);
    const uint32_t height = uint32_t(video.FrameHeight);
    // The capture works from its own copy of the picture.
    std::unique_ptr<uint32_t[]> copy(new (std::nothrow) uint32_t[size_t(width) * height]);
    if (!copy) return false;
    std::copy(video.Pixels, video.Pixels + size_t(width) * height, copy.get());
    return SaveScreenshot(ProgramDirectory(), copy.get(), width, height);
}
