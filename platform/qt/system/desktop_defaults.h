// The shell's part of the classes root: when the registry names a program as
// the opener of web pages and addresses, tell the desktop (freedesktop
// mimeapps.list and a desktop entry) so that it opens them with that program.
#pragma once

#include <QString>

#include <optional>
#include <string_view>

#include "platform/registry_format.h"

namespace desktop_defaults {

// Called after a value under the classes root has been stored at `path`,
// with the classes root as it now stands. False when the desktop could not
// be made to follow it (morvane.desktop, mimeapps.list or the note of the
// earlier defaults not written); that is logged, and the registry write stands.
bool classesRootWritten(const registry_format::Store& classesRoot, std::string_view path);

// The desktop entry Exec value (escaped for the entry file) that runs the
// Windows-style shell command, "%1" standing for the address. Nothing when
// the command names no existing executable.
std::optional<QString> execLineFor(std::string_view command);

}  // namespace desktop_defaults
