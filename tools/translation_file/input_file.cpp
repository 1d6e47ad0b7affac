#include "translation_file/input_file.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

std::string read_input_file(const std::string& path) {
    std::error_code error;
    // A folder opens as a stream on some systems and then reads as empty.
    if (std::filesystem::is_directory(path, error))
        throw std::runtime_error(path + ": is a folder, not a file");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": cannot open the file");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) throw std::runtime_error(path + ": cannot read the file");
    return bytes.str();
}
