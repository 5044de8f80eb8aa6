// Files: whole-file reads and atomic whole-file writes.
#include "platform/files.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include "platform/qt/system/paths.h"
#include "platform/qt/utf8.h"
#include "platform/qt/storage/store_file.h"

std::string ProgramDirectory() { return toText(paths::programFolder()); }

std::string ProgramFileName() { return toText(QFileInfo(QCoreApplication::applicationFilePath()).fileName()); }

bool FileExists(std::string_view path)
{
    const QFileInfo info(paths::localPath(path));
    // A folder at the path does not count as an existing file.
    return info.exists() && !info.isDir();
}

Bytes ReadFile(std::string_view path)
{
    // The read status is dropped: a missing, unreadable or refused file gives the same empty bytes
    // as an empty file.
    const QByteArray content = store_file::readWhole(paths::localPath(path)).bytes;
    return Bytes(content.begin(), content.end());
}

bool WriteFile(std::string_view path, const Bytes& bytes)
{
    // The bytes are copied into a QByteArray and written through store_file's replace-by-rename.
    return store_file::writeWhole(paths::localPath(path),
                                  QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
}
