// C runtime file functions for UTF-8 paths. The runtime's narrow functions
// read a path in the ANSI code page, so a name outside it would not be found;
// these convert the path to UTF-16 and use the wide functions instead.
#pragma once

#include <cstdio>

// fopen_s with a UTF-8 path; null when the file cannot be opened (a path
// that is empty or not convertible included). Mode as for fopen (L"rb").
std::FILE* OpenUtf8File(const char* path, const wchar_t* mode);

// remove() for a UTF-8 path; true when the file was deleted.
bool RemoveUtf8File(const char* path);

// Moves `from` onto `to` in one step, replacing an existing `to`, and returns
// only when the move is on the disk.
bool ReplaceUtf8File(const char* from, const char* to);

// Flushes the stream and commits its data to the disk; true when both worked.
bool FlushAndCommit(std::FILE* file);
