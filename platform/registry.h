// The registry: a file-backed store of keys and text values, one file a root.
#pragma once

#include <optional>
#include <string>
#include <string_view>

enum : int { kClassesRoot = 1, kCurrentUser = 3 };

// The home page, under kCurrentUser.
inline constexpr const char* kStartPageValue = "Software\\Microsoft\\Internet Explorer\\Main\\Start Page";

// The path's last component names the value; a final backslash names the
// key's default value. Nothing when the value or its file is missing.
std::optional<std::string> ReadRegistryText(int root, std::string_view path);
// Creates missing keys on the way; false when the store could not be written,
// or, under the classes root, when the desktop's defaults could not be made to
// follow the value (which is then stored all the same).
bool WriteRegistryText(int root, std::string_view path, std::string_view text);
