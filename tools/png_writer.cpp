// PNG output comes with the picture unit; until then it says so.
#include "png_writer.h"

bool write_png(const std::string& path, const uint8_t (&)[CORE_PICTURE_BYTES], std::string& error) {
    error = "PNG output is not available in this build (" + path + " not written)";
    return false;
}
