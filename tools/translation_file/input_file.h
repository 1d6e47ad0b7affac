// Reading a build tool's input file whole, with errors that name the file.
#pragma once

#include <string>

// Throws std::runtime_error "<path>: ..." when the path is missing, is a
// folder, or cannot be read.
std::string read_input_file(const std::string& path);
