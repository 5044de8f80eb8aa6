// Whole-file reads and atomic whole-file writes for the files the platform
// keeps; failures are logged here and reported as results.
//
// One rule for every file the program writes: the new content goes to a new
// file beside the old one, which is then renamed over it. A symbolic link in
// the file's place is replaced by the file, never written through.
#pragma once

#include <QByteArray>
#include <QString>

namespace store_file {

enum class ReadStatus {
    Ok,
    Missing,
    Unreadable,  // there, but reading it failed
    Refused,     // not a regular file, or larger than the limit: left as it is, not read
};

struct ReadResult {
    ReadStatus status = ReadStatus::Missing;
    QByteArray bytes;
};

// Larger than any file the platform keeps can honestly grow.
inline constexpr qint64 kMaxBytes = 32 * 1024 * 1024;

// Reads only a regular file (a link to one counts) of at most maxBytes, and
// never waits on a pipe or a device.
ReadResult readWhole(const QString& path, qint64 maxBytes = kMaxBytes);
// Writes a new file beside `path` and renames it over `path`, so the old
// content stays whole when anything fails. Creates the folder if needed.
bool writeWhole(const QString& path, const QByteArray& bytes);
// writeWhole that first keeps what stands at `path` (whatever it is) under a
// free ".damaged" name beside it, once the new file is ready to replace it;
// nothing new is kept when a ".damaged" copy of that very content is there.
bool replaceKeepingOld(const QString& path, const QByteArray& bytes);
// `path` with the first of ".damaged", ".damaged.1", ".damaged.2", ... that
// names no file yet.
QString freeDamagedCopyName(const QString& path);

}  // namespace store_file
