// Whole-file reads and atomic whole-file writes for the files the platform keeps.
#include "platform/qt/storage/store_file.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace store_file {
namespace {

QByteArray nativeName(const QString& path) { return QFile::encodeName(path); }

QString lastError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Reads at most limit + 1 bytes, so that a file that grows past the limit
// while it is read is noticed.
bool readUpTo(int fd, qint64 limit, QByteArray& bytes)
{
    char buffer[64 * 1024];
    for (;;) {
        const qint64 room = limit + 1 - bytes.size();
        const ssize_t got = ::read(fd, buffer, size_t(std::min<qint64>(room, qint64(sizeof buffer))));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0 || bytes.size() + got > limit) {
            bytes.append(buffer, got);
            return true;
        }
        bytes.append(buffer, got);
    }
}

bool writeAll(int fd, const QByteArray& bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t put = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += put;
    }
    return ::fsync(fd) == 0;
}

// A new file beside `path` under a name no other file has, holding the bytes;
// its permissions are those of the regular file it will replace, else the
// usual ones for a new file. Empty when that failed.
QString writeTemporary(const QString& path, const QByteArray& bytes)
{
    struct stat old {};
    const bool replacesFile = ::lstat(nativeName(path).constData(), &old) == 0 && S_ISREG(old.st_mode);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name =
            path + QStringLiteral(".new-%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        const int fd = ::open(nativeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            break;
        const bool written = (!replacesFile || ::fchmod(fd, old.st_mode & 07777) == 0) && writeAll(fd, bytes);
        const int savedErrno = errno;
        if (::close(fd) == 0 && written)
            return name;
        ::unlink(nativeName(name).constData());
        errno = savedErrno;
        break;
    }
    qWarning() << "Cannot write" << path << ":" << lastError();
    return {};
}

// The folder's entry for the file reaches the disk with it.
void syncFolder(const QString& path)
{
    const int fd = ::open(nativeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether one of the ".damaged" names beside `path` holds what is at `path`:
// the same file (an earlier attempt linked it) or, for a regular file, the
// same bytes.
bool keptAlready(const QString& path, const struct stat& original)
{
    const ReadResult content = S_ISREG(original.st_mode) ? readWhole(path) : ReadResult{};
    for (int number = 0;; ++number) {
        const QString name =
            number == 0 ? path + QStringLiteral(".damaged") : path + QStringLiteral(".damaged.%1").arg(number);
        struct stat kept {};
        if (::lstat(nativeName(name).constData(), &kept) != 0)
            return false;
        if (sameFile(kept, original))
            return true;
        if (content.status == ReadStatus::Ok && S_ISREG(kept.st_mode) && kept.st_size == original.st_size &&
            readWhole(name).bytes == content.bytes)
            return true;
    }
}

// Keeps what stands at `path` under a free ".damaged" name: a second name for
// the same file, which costs no copy and reads nothing; else a copy of its
// bytes.
bool keepOld(const QString& path)
{
    struct stat original {};
    if (::lstat(nativeName(path).constData(), &original) != 0)
        return errno == ENOENT;  // nothing to keep
    if (keptAlready(path, original))
        return true;
    const QString copy = freeDamagedCopyName(path);
    if (::link(nativeName(path).constData(), nativeName(copy).constData()) != 0) {
        const ReadResult content = readWhole(path);
        if (content.status != ReadStatus::Ok || !writeWhole(copy, content.bytes)) {
            qWarning() << "Cannot keep" << path << "aside as" << copy;
            return false;
        }
    }
    qWarning() << "Kept the damaged file" << path << "as" << copy;
    return true;
}

bool replace(const QString& path, const QByteArray& bytes, bool keepingOld)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        qWarning() << "Cannot create folder" << folder << "for" << path;
        return false;
    }
    // Like an editor, leave alone a file that its owner made read-only.
    struct stat old {};
    if (::lstat(nativeName(path).constData(), &old) == 0 && S_ISREG(old.st_mode) &&
        ::access(nativeName(path).constData(), W_OK) != 0) {
        qWarning() << "Cannot write" << path << ":" << lastError();
        return false;
    }
    const QString temporary = writeTemporary(path, bytes);
    if (temporary.isEmpty())
        return false;
    if (keepingOld && !keepOld(path)) {
        ::unlink(nativeName(temporary).constData());
        return false;
    }
    // rename() replaces the directory entry itself: a link in the file's place
    // goes, and what it pointed at stays as it was.
    if (::rename(nativeName(temporary).constData(), nativeName(path).constData()) != 0) {
        qWarning() << "Cannot save" << path << ":" << lastError();
        ::unlink(nativeName(temporary).constData());
        return false;
    }
    syncFolder(path);
    return true;
}

}  // namespace

ReadResult readWhole(const QString& path, qint64 maxBytes)
{
    // Non-blocking, so that opening a pipe does not wait for a writer.
    const int fd = ::open(nativeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return {ReadStatus::Missing, {}};
        qWarning() << "Cannot read" << path << ":" << lastError();
        return {ReadStatus::Unreadable, {}};
    }
    ReadResult result{ReadStatus::Ok, {}};
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        qWarning() << "Cannot read" << path << ":" << lastError();
        result.status = ReadStatus::Unreadable;
    } else if (!S_ISREG(info.st_mode) || info.st_size > maxBytes) {
        qWarning() << "Not reading" << path << ": not a regular file of at most" << maxBytes << "bytes";
        result.status = ReadStatus::Refused;
    } else if (!readUpTo(fd, maxBytes, result.bytes)) {
        qWarning() << "Cannot read" << path << ":" << lastError();
        result = {ReadStatus::Unreadable, {}};
    } else if (result.bytes.size() > maxBytes) {
        qWarning() << "Not reading" << path << ": it grew past" << maxBytes << "bytes";
        result = {ReadStatus::Refused, {}};
    }
    ::close(fd);
    return result;
}

bool writeWhole(const QString& path, const QByteArray& bytes) { return replace(path, bytes, false); }

bool replaceKeepingOld(const QString& path, const QByteArray& bytes) { return replace(path, bytes, true); }

QString freeDamagedCopyName(const QString& path)
{
    QString name = path + QStringLiteral(".damaged");
    for (int number = 1; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++number)
        name = path + QStringLiteral(".damaged.%1").arg(number);
    return name;
}

}  // namespace store_file
