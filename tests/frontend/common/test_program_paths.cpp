/*
 * Tests the path helpers over either separator kind, drive roots, bare names and names outside
 * ASCII. ProgramDirectoryFromModulePath and ProgramDirectory give a program folder,
 * ParentDirectory and ContainingFolder cut a path, and EnsureDirectory makes one folder.
 * File-system cases run inside a TestFolder.
 */
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "common/program_paths.h"
#include "support/test_folder.h"

namespace {

// Passes the string's own length as the count, the case of a module path read in full.
std::wstring FolderOf(const std::wstring& module_path) {
    return ProgramDirectoryFromModulePath(module_path.c_str(), uint32_t(module_path.size()));
}

TEST(ProgramDirectory, CutsAtTheLastSeparatorOfEitherKind) {
    struct Case {
        const wchar_t* module;
        const wchar_t* folder;
    };
    // A bare file name with no separator gives ".", while a file right under a drive root gives
    // the drive without a backslash.
    const Case cases[] = {
        {L"D:\\Apps\\Game\\play.exe", L"D:\\Apps\\Game"},
        {L"C:\\play.exe", L"C:"},
        {L"D:/Apps/Game/play.exe", L"D:/Apps/Game"},
        {L"D:\\Apps/Game\\play.exe", L"D:\\Apps/Game"},
        {L"D:/Apps\\Game/play.exe", L"D:/Apps\\Game"},
        {L"play.exe", L"."},
    };
    for (const Case& c : cases) EXPECT_EQ(FolderOf(c.module), c.folder) << c.module;
}

TEST(ProgramDirectory, FailedOrCutModulePathGivesDot) {
    EXPECT_EQ(ProgramDirectoryFromModulePath(L"C:\\a\\b.exe", 0), L".");
    // 3 + 32758 + 6 = 32767 characters, the longest path still cut normally; the folder is
    // everything before the final "\b.exe".
    const std::wstring longest = L"C:\\" + std::wstring(32767 - 3 - 6, L'x') + L"\\b.exe";
    ASSERT_EQ(longest.size(), 32767u);
    EXPECT_EQ(FolderOf(longest), longest.substr(0, 32767 - 6));
    // One character past 32767 is treated as a cut path and gives "." instead of a folder.
    const std::wstring cut = longest + L"x";
    EXPECT_EQ(FolderOf(cut), L".");
}

TEST(ProgramDirectory, NamesTheFolderOfThisProgram) {
    wchar_t module[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    const std::wstring folder = ProgramDirectory();
    // rfind at position 0 checks that the module path starts with the folder plus a backslash, so
    // the folder comes without a trailing separator.
    EXPECT_EQ(std::wstring(module).rfind(folder + L"\\", 0), 0u);
    EXPECT_TRUE(DirectoryExists(folder));
}

TEST(ParentDirectory, DropsTheLastSeparatorAndWhatFollows) {
    struct Case {
        const wchar_t* path;
        const wchar_t* parent;
    };
    // A trailing separator alone is dropped, leaving the folder; with no separator at all the
    // parent is empty.
    const Case cases[] = {
        {L"D:\\Games\\game.nes", L"D:\\Games"},
        {L"D:\\Games\\", L"D:\\Games"},
        {L"D:/Games/sub\\game.nes", L"D:/Games/sub"},
        {L"game.nes", L""},
        {L"", L""},
    };
    for (const Case& c : cases) EXPECT_EQ(ParentDirectory(c.path), c.parent) << c.path;
}

TEST(ContainingFolder, KeepsTheBackslashOfADriveRoot) {
    struct Case {
        const wchar_t* path;
        const wchar_t* folder;
    };
    // Unlike ParentDirectory, a drive-root result keeps its backslash, and a forward slash after
    // the drive becomes one: "e:/game.nes" gives "e:\".
    const Case cases[] = {
        {L"D:\\game.nes", L"D:\\"},
        {L"e:/game.nes", L"e:\\"},
        {L"D:\\Games\\game.nes", L"D:\\Games"},
        {L"\\\\server\\share\\game.nes", L"\\\\server\\share"},
        {L"game.nes", L""},
    };
    for (const Case& c : cases) EXPECT_EQ(ContainingFolder(c.path), c.folder) << c.path;
}

TEST(EnsureDirectory, CreatesOneLevelAndAcceptsAnExistingFolder) {
    TestFolder folder;
    const std::wstring child = folder / L"Snapshots";
    EXPECT_TRUE(EnsureDirectory(child));
    EXPECT_TRUE(DirectoryExists(child));
    EXPECT_TRUE(EnsureDirectory(child));
}

TEST(EnsureDirectory, RefusesAFileOfThatNameAndAMissingParent) {
    TestFolder folder;
    const std::wstring file = folder / L"Screenshots";
    ASSERT_TRUE(WriteFileText(file, "not a folder"));
    EXPECT_FALSE(EnsureDirectory(file));
    EXPECT_TRUE(FileExists(file));

    // Only one level is created: a missing parent makes the call fail, and the parent is not made
    // along the way.
    const std::wstring missing_parent = folder / L"missing";
    EXPECT_FALSE(EnsureDirectory(missing_parent + L"\\child"));
    EXPECT_FALSE(DirectoryExists(missing_parent));
}

TEST(EnsureDirectory, WorksForNamesOutsideAscii) {
    TestFolder folder;
    const std::wstring child = folder / L"Sn\u00e4psh\u00f6ts \u4f60\u597d";
    EXPECT_TRUE(EnsureDirectory(child));
    EXPECT_TRUE(DirectoryExists(child));
}

}  // namespace
