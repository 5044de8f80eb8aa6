// Folders of the program on this desktop, and the mapping of Windows paths.
#include "platform/qt/system/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "platform/plain_text.h"
#include "platform/qt/utf8.h"
#include "platform/testing.h"

namespace paths {
namespace {

QString programDirectoryOverride;
QString workingFolderOverride;

// Creates the folder for the user alone when it is missing; an existing one
// keeps the permissions its owner gave it.
QString ensured(const QString& folder)
{
    if (QDir(folder).exists())
        return folder;
    if (!QDir().mkpath(folder))
        qWarning("cannot create folder %s", qPrintable(folder));
    else
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder;
}

// "\" read as "/", a leading "x:" mapped onto driveFolder('x').
QString mappedWindowsPath(QString path)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (plain_text::isDrivePath(toText(path))) {
        QString rest = path.mid(2);
        if (!rest.startsWith(QLatin1Char('/')))
            rest.prepend(QLatin1Char('/'));
        path = driveFolder(path[0]) + rest;
    }
    return path;
}

}  // namespace

QString xdgFolder(const char* variable, const char* fallbackUnderHome)
{
    QString base = qEnvironmentVariable(variable);
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QLatin1Char('/') + QLatin1String(fallbackUnderHome);
    return base;
}

QString configFolder() { return ensured(xdgFolder("XDG_CONFIG_HOME", ".config") + QLatin1String("/morvane")); }

QString dataFolder() { return ensured(xdgFolder("XDG_DATA_HOME", ".local/share") + QLatin1String("/morvane")); }

QString driveFolder(QChar letter) { return ensured(dataFolder() + QLatin1String("/drive-") + letter.toLower()); }

QString localPath(std::string_view windowsPath)
{
    const QString path = fromText(windowsPath);
    // The logic names its files by the program's folder and a Windows-style
    // rest ("<folder>\\setup.ini"). That folder is a folder of this system:
    // a backslash in its name is part of the name, not a separator.
    const QString folder = programFolder();
    if (path.startsWith(folder) &&
        (path.size() == folder.size() || path[folder.size()] == QLatin1Char('\\') ||
         path[folder.size()] == QLatin1Char('/') || folder.endsWith(QLatin1Char('/'))))
        return folder + mappedWindowsPath(path.mid(folder.size()));
    return mappedWindowsPath(path);
}

QString programFolder()
{
    QString folder = programDirectory();
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

QString programDirectory()
{
    if (!programDirectoryOverride.isEmpty())
        return programDirectoryOverride;
    return QCoreApplication::applicationDirPath();
}

QString workingFolder() { return workingFolderOverride.isEmpty() ? QDir::currentPath() : workingFolderOverride; }

void setWorkingFolder(const QString& folder) { workingFolderOverride = folder; }

}  // namespace paths

void testing_hooks::setProgramDirectory(const std::string& directory)
{
    paths::programDirectoryOverride = fromText(directory);
}
