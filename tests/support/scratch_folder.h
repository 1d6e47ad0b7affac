// A folder of one test's own for the files it writes: tests run side by
// side as processes of their own (and two test runs may share a machine),
// so no two of them may write the same path.
#pragma once

#include <filesystem>
#include <string>

// Made empty under the temporary folder, named after the running test, the
// process and a count (so two in one test differ too); removed with all it
// holds when it goes out of scope.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The path of `name` inside the folder, as text.
    std::string file(const std::string& name) const;

private:
    std::filesystem::path path_;
};
