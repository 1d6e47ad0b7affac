// The program's own folder and the folders beside it.
#pragma once

#include <cstdint>
#include <string>

// Folder of the program file without a trailing separator; "." when the
// system cannot name the program file in full.
std::wstring ProgramDirectory();

// The folder part of a module path as GetModuleFileNameW reported it:
// `length` units at `path` (0 means the call failed; 32,768 or more that the
// path was cut). Gives "." when there is no usable folder.
std::wstring ProgramDirectoryFromModulePath(const wchar_t* path, uint32_t length);

// The path up to its last '\' or '/', without it; empty when there is none.
std::wstring ParentDirectory(const std::wstring& path);
// The folder that holds `path`, as a path of its own: ParentDirectory, but a
// drive's root keeps its backslash ("D:\", not "D:", which names the current
// folder on that drive).
std::wstring ContainingFolder(const std::wstring& path);

// Creates one folder level; true when the folder exists afterwards.
bool EnsureDirectory(const std::wstring& path);
