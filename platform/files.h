// Files. Paths may use "\" or "/" and may begin with a drive letter such as
// "c:", which names a folder of the program's own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

using Bytes = std::vector<unsigned char>;

// The running program's directory, without a trailing separator.
std::string ProgramDirectory();
// The running program's file name, without a directory.
std::string ProgramFileName();

bool FileExists(std::string_view path);
// The whole file; empty when it cannot be read.
Bytes ReadFile(std::string_view path);
// Creates the file or replaces its whole content; false when that failed.
bool WriteFile(std::string_view path, const Bytes& bytes);
