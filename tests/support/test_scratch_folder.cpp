// Each scratch folder is new, empty and the test's own, and goes with all
// it holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/scratch_folder.h"

namespace {

// Both folders must differ, start empty and carry the test's name; leaving the scope must remove
// both, the one holding a nested file too.
TEST(ScratchFolder, TwoInOneTestAreApartAndGoWithWhatTheyHold) {
    std::filesystem::path first_path, second_path;
    {
        ScratchFolder first;
        ScratchFolder second;
        // The paths are copied out so their absence can be checked after the destructors have run.
        first_path = first.path();
        second_path = second.path();
        EXPECT_NE(first_path, second_path);
        for (const ScratchFolder* f : {&first, &second}) {
            EXPECT_TRUE(std::filesystem::is_directory(f->path()));
            EXPECT_TRUE(std::filesystem::is_empty(f->path()));
            EXPECT_NE(f->path().filename().string().find("ScratchFolder.TwoInOneTestAreApartAndGoWithWhatTheyHold"),
                      std::string::npos);
        }
        // A subfolder holding a file shows that removal is recursive, not only of an empty folder.
        std::filesystem::create_directory(first.path() / "inner");
        std::ofstream(first.file("inner/a")) << "a";
        EXPECT_EQ(first.file("b"), (first.path() / "b").string());
    }
    EXPECT_FALSE(std::filesystem::exists(first_path));
    EXPECT_FALSE(std::filesystem::exists(second_path));
}

// A folder another process left under the same name is not taken over.
TEST(ScratchFolder, ANameAlreadyTakenIsPassedOver) {
    // Nothing may make a ScratchFolder between the probe and the folder below, or the count would
    // skip past the name built here.
    std::filesystem::path taken;
    {
        ScratchFolder probe;
        taken = probe.path();
    }
    const std::string name = taken.filename().string();
    const std::size_t dash = name.rfind('-');
    // The next name is the probe's trailing count plus one, e.g. "...-7" gives "...-8", the name
    // the next folder would try first.
    const std::filesystem::path next = taken.parent_path() / (name.substr(0, dash + 1) +
                                                                std::to_string(std::stoul(name.substr(dash + 1)) + 1));
    std::filesystem::create_directory(next);
    std::ofstream(next / "kept") << "kept";
    {
        // This folder finds the name taken, goes on to the following count and so gets a fresh,
        // empty folder.
        ScratchFolder folder;
        EXPECT_NE(folder.path(), next);
        EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    }
    // The taken folder and its file are left alone; the test removes it itself.
    EXPECT_TRUE(std::filesystem::exists(next / "kept"));
    std::filesystem::remove_all(next);
}

}  // namespace
