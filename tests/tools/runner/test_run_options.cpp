// The runner's command line: the same options mean the same in any order,
// and a line that contradicts itself is refused.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "runner/run_options.h"
#include "support/scratch_folder.h"

namespace {

struct pads_at {
    // The frame at which pads_for_frame is queried, and the two values it must give.
    uint64_t frame;
    uint8_t pad1;
    uint8_t pad2;
};

struct option_case {
    const char* name;
    // Expected values apply only when `error` is empty; otherwise the error must hold `error` as a
    // substring.
    std::vector<std::string> args;  // after the program's name; {s} is the pad script
    std::string script;             // written when not empty
    std::string error;              // empty: the line is good
    uint64_t frames = 60;
    std::vector<pads_at> pads = {};
    std::size_t pngs = 0;
};

// Comment lines and trailing comments are allowed; frame 10 sets pad1 to 0x81, and frame 20 sets
// pad1 to 0 and pad2 to 0x40.
const char* const kScript = "# frame pad1 [pad2]\n10 81\n20 00 40  # both ports\n";

// A script value holds from its frame until the next set frame, up to frame 5000 and beyond.
// ScriptAlone gives 0 through frame 9, 0x81 from 10 to 19, and 0 with 0x40 from 20. --pad fills
// only the frames before the script's first one, and PadThenScript and ScriptThenPad expect the
// same results. --bench alone means 600 frames.
const option_case kCases[] = {
    {"RomAlone", {"r.nes"}, "", "", 60, {{0, 0, 0}, {5000, 0, 0}}},
    {"BenchRunsItsOwnFrames", {"r.nes", "--bench"}, "", "", 600},
    {"BenchTakesGivenFrames", {"--bench", "r.nes", "--frames", "5"}, "", "", 5},
    {"FramesBeforeBench", {"r.nes", "--frames", "5", "--bench"}, "", "", 5},
    {"PadHoldsEveryFrame", {"r.nes", "--pad", "81"}, "", "", 60, {{0, 0x81, 0}, {5000, 0x81, 0}}},
    {"PadForBothPorts", {"r.nes", "--pad", "$01:0x02"}, "", "", 60, {{0, 1, 2}}},
    {"ScriptAlone", {"r.nes", "--script", "{s}"}, kScript, "", 60,
     {{0, 0, 0}, {9, 0, 0}, {10, 0x81, 0}, {19, 0x81, 0}, {20, 0, 0x40}, {5000, 0, 0x40}}},
    {"PadThenScript", {"r.nes", "--pad", "01", "--script", "{s}"}, kScript, "", 60,
     {{0, 1, 0}, {9, 1, 0}, {10, 0x81, 0}, {20, 0, 0x40}}},
    {"ScriptThenPad", {"r.nes", "--script", "{s}", "--pad", "01"}, kScript, "", 60,
     {{0, 1, 0}, {9, 1, 0}, {10, 0x81, 0}, {20, 0, 0x40}}},
    {"ScriptsOwnFrameZero", {"--script", "{s}", "r.nes"}, "20 02\n0 08\n", "", 60, {{0, 8, 0}, {19, 8, 0}, {20, 2, 0}}},
    {"PicturesOfTwoFrames", {"r.nes", "--png", "7:b.png", "--png", "5:a.png", "--wav", "c.wav"}, "", "", 60, {}, 2},
    {"PadAndScriptBothSetFrameZero", {"r.nes", "--pad", "01", "--script", "{s}"}, "5 02\n0 08\n",
     ":2 both set frame 0"},
    {"ScriptSetsAFrameTwice", {"r.nes", "--script", "{s}"}, "10 01\n11 02\n10 03\n",
     ":3: frame 10 is already set on line 1"},
    {"FramesTwice", {"r.nes", "--frames", "5", "--frames", "6"}, "", "--frames is given twice"},
    {"PadTwice", {"r.nes", "--pad", "01", "--pad", "02"}, "", "--pad is given twice"},
    {"ScriptTwice", {"r.nes", "--script", "{s}", "--script", "{s}"}, kScript, "--script is given twice"},
    {"MaxStepsTwice", {"r.nes", "--max-steps", "5", "--max-steps", "5"}, "", "--max-steps is given twice"},
    {"WavTwice", {"r.nes", "--wav", "a.wav", "--wav", "b.wav"}, "", "--wav is given twice"},
    {"TwoPicturesInOneFile", {"r.nes", "--png", "5:a.png", "--png", "6:a.png"}, "", "two outputs name a.png"},
    {"PictureAndSoundInOneFile", {"r.nes", "--wav", "a", "--png", "5:a"}, "", "two outputs name a"},
    {"NoRom", {"--frames", "5"}, "", "no ROM given"},
    {"TwoRoms", {"r.nes", "s.nes"}, "", "more than one ROM given"},
    {"UnknownOption", {"r.nes", "--fast"}, "", "unknown option --fast"},
    {"OptionWithoutItsValue", {"r.nes", "--pad"}, "", "--pad needs a value"},
    {"ZeroFrames", {"r.nes", "--frames", "0"}, "", "bad --frames"},
    {"PadOverAByte", {"r.nes", "--pad", "100"}, "", "bad --pad"},
    {"PadWithEmptySecondPort", {"r.nes", "--pad", "01:"}, "", "bad --pad"},
    {"PictureOfFrameZero", {"r.nes", "--png", "0:a.png"}, "", "bad --png"},
    {"PictureWithoutPath", {"r.nes", "--png", "5:"}, "", "bad --png"},
    {"ScriptLineWithThreePads", {"r.nes", "--script", "{s}"}, "1 01\n2 01 02 03\n",
     ":2: want FRAME PAD1 [PAD2] (pads in hex)"},
    {"ScriptMissing", {"r.nes", "--script", "missing.txt"}, "", "cannot open pad script missing.txt"},
};

// Makes gtest print a case by its name instead of dumping its bytes.
void PrintTo(const option_case& c, std::ostream* out) { *out << c.name; }

class RunOptions : public testing::TestWithParam<option_case> {};

TEST_P(RunOptions, ParseAsTheTableSays) {
    const option_case& c = GetParam();
    ScratchFolder folder;
    const std::string script = folder.file("s.txt");
    // The script is written only when the case gives one, so ScriptMissing names a file that is
    // never created.
    if (!c.script.empty()) std::ofstream(script) << c.script;
    std::vector<std::string> args = {"kvx_run"};
    for (const std::string& a : c.args) args.push_back(a == "{s}" ? script : a);
    std::vector<char*> argv;
    // argv points into the strings of `args`, which are not changed after this, so the pointers
    // stay valid for the parse.
    for (std::string& a : args) argv.push_back(a.data());

    run_options o;
    std::string error;
    const bool ok = parse_run_options(int(argv.size()), argv.data(), o, error);
    if (!c.error.empty()) {
        EXPECT_FALSE(ok);
        EXPECT_NE(error.find(c.error), std::string::npos) << "got: " << error << "\nwant: " << c.error;
        return;
    }
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(o.frames, c.frames);
    EXPECT_EQ(o.pngs.size(), c.pngs);
    for (const pads_at& p : c.pads) {
        // 0xEE is not expected by any case, so an output that pads_for_frame left unset shows up
        // as a mismatch.
        uint8_t pad1 = 0xEE, pad2 = 0xEE;
        pads_for_frame(o, p.frame, pad1, pad2);
        EXPECT_EQ(pad1, p.pad1) << "frame " << p.frame;
        EXPECT_EQ(pad2, p.pad2) << "frame " << p.frame;
    }
}

// Each instance is named after its case, for example
// Table/RunOptions.ParseAsTheTableSays/PadTwice.
INSTANTIATE_TEST_SUITE_P(Table, RunOptions, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<option_case>& info) { return std::string(info.param.name); });

}  // namespace
