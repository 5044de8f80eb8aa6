// Files: whole-file reads and atomic whole-file writes.
#include "platform/files.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/paths.h"

std::string ProgramDirectory()
{
    QString directory = paths::programDirectory();
    while (directory.size() > 1 && directory.endsWith(QLatin1Char('/')))
        directory.chop(1);
    return directory.toStdString();
}

std::string ProgramFileName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString();
}

bool FileExists(std::string_view path)
{
    const QFileInfo info(paths::localPath(path));
    return info.exists() && !info.isDir();
}

Bytes ReadFile(std::string_view path)
{
    QFile file(paths::localPath(path));
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("cannot read %s: %s", qPrintable(file.fileName()), qPrintable(file.errorString()));
        return {};
    }
    const QByteArray content = file.readAll();
    return Bytes(content.begin(), content.end());
}

bool WriteFile(std::string_view path, const Bytes& bytes)
{
    const QString localPath = paths::localPath(path);
    // A write replaces a symbolic link instead of writing where it points,
    // so nobody can redirect our fixed file names elsewhere.
    if (QFileInfo(localPath).isSymLink() && !QFile::remove(localPath)) {
        qWarning("cannot replace the link %s", qPrintable(localPath));
        return false;
    }
    QSaveFile file(localPath);
    const bool written = file.open(QIODevice::WriteOnly)
        && file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()))
               == qint64(bytes.size())
        && file.commit();
    if (!written)
        qWarning("cannot write %s: %s", qPrintable(localPath), qPrintable(file.errorString()));
    return written;
}
