// The checker of a run's files passes what kvx_run wrote for the same
// command line and catches a picture of another frame, a wrong sample and
// a sound of another length.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/scratch_folder.h"

namespace {

struct program_run {
    int status;
    std::string error;
};

// The ROM always comes first; stdout is discarded and stderr is kept whole, and the status is -1
// when a signal ended the program.
program_run run(const ScratchFolder& folder, const char* program, const std::string& args) {
    const std::string err = folder.file("err");
    const std::string command = std::string("\"") + program + "\" \"" KVX_TEST_ROM "\" " + args + " > /dev/null 2> \"" +
                                err + "\"";
    const int status = std::system(command.c_str());
    std::ifstream in(err);
    std::ostringstream text;
    text << in.rdbuf();
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
}

// The same string drives both the runner and the checker, so the only differences between them are
// the frame counts and picture frames that a case chooses.
std::string job(const ScratchFolder& folder, int frames, int picture_frame) {
    return "--frames " + std::to_string(frames) + " --pad 81 --png " + std::to_string(picture_frame) + ":\"" +
           folder.file("p.png") + "\" --wav \"" + folder.file("s.wav") + "\"";
}

TEST(RunCheck, WhatTheRunnerWroteMatchesTheCore) {
    ScratchFolder folder;
    // 30 frames with pad 81 held, the picture of frame 20, and the sound.
    const program_run written = run(folder, KVX_RUN, job(folder, 30, 20));
    ASSERT_EQ(written.status, 0) << written.error;
    const program_run checked = run(folder, KVX_CHECK_RUN, job(folder, 30, 20));
    EXPECT_EQ(checked.status, 0) << checked.error;
}

struct tampering {
    const char* name;
    int run_frames, run_picture;      // what kvx_run wrote
    int check_frames, check_picture;  // what the checker is told
    // A byte offset into s.wav to XOR with 0x40 after the runner has written the file.
    long flip_wav_byte;               // -1: none
    const char* error;
};

TEST(RunCheck, CatchesFilesThatAreNotTheRunsOwn) {
    const tampering cases[] = {
        {"a picture of another frame", 30, 19, 30, 20, -1, "pixels differ from frame 20's picture"},
        {"a sound one frame short", 29, 20, 30, 20, -1, "samples; the run made"},
        {"one sample changed", 30, 20, 30, 20, 44 + 2 * 700 + 1, "sample 700 is"},
    };
    for (const tampering& c : cases) {
        ScratchFolder folder;
        const program_run written = run(folder, KVX_RUN, job(folder, c.run_frames, c.run_picture));
        ASSERT_EQ(written.status, 0) << c.name << ": " << written.error;
        // The file is opened for both reading and writing, so the byte is changed in place and the
        // size stays the same.
        if (c.flip_wav_byte >= 0) {
            std::fstream wav(folder.file("s.wav"), std::ios::binary | std::ios::in | std::ios::out);
            wav.seekg(c.flip_wav_byte);
            const char byte = char(wav.get() ^ 0x40);
            wav.seekp(c.flip_wav_byte);
            wav.put(byte);
        }
        const program_run checked = run(folder, KVX_CHECK_RUN, job(folder, c.check_frames, c.check_picture));
        // 1 is the checker's code for a file that does not match, as opposed to 2 for a bad
        // command line.
        EXPECT_EQ(checked.status, 1) << c.name;
        EXPECT_NE(checked.error.find(c.error), std::string::npos) << c.name << ": " << checked.error;
    }
}

}  // namespace
