// Files for tests: writing fixtures, reading results, shell scripts that
// stand in for programs.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Writes the bytes, creating the folder; gives the path back.
QString writeFile(const QString& path, const QByteArray& bytes);
// The file's bytes, or "<missing>" when it cannot be read.
QByteArray readFile(const QString& path);
// A /bin/sh script with the body, executable by its owner.
QString writeScript(const QString& path, const QByteArray& body);
// What `xdg-mime query default TYPE` answers in a generic desktop session on
// the folders that XDG_CONFIG_HOME and XDG_DATA_HOME name; nothing when
// xdg-utils is not installed.
std::optional<QString> xdgMimeDefault(const char* type);
