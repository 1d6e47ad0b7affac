#include "support/scratch_folder.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <system_error>

namespace {

std::string test_name() {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "no-test";
    for (char& c : name)
        if (c == '/') c = '_';  // parameterised tests
    return name;
}

}  // namespace

ScratchFolder::ScratchFolder() {
    static unsigned count = 0;
    const std::filesystem::path temp = testing::TempDir();
    const std::string stem = "kvx-" + test_name() + "-" + std::to_string(getpid()) + "-";
    // A folder left by a killed process with the same id is never reused.
    for (int tries = 0; tries < 1000; ++tries) {
        std::error_code error;
        path_ = temp / (stem + std::to_string(++count));
        if (std::filesystem::create_directory(path_, error)) return;
        if (error) break;
    }
    // The test stops here (gtest reports the exception) rather than write
    // somewhere that is not its own.
    throw std::runtime_error("cannot make a scratch folder under " + temp.string());
}

ScratchFolder::~ScratchFolder() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
}

std::string ScratchFolder::file(const std::string& name) const {
    return (path_ / name).string();
}
