// One program per web profile. The owner holds a lock on a file in the
// profile's folder and, once started, listens on a local socket whose path it
// writes into that file; a later start that finds the lock taken reads the
// path and hands its command line over. The kernel lets go of the lock however
// the owner ends, so a killed owner leaves nothing behind that stops the next start.
#include "platform/profile_owner.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/qt/system/paths.h"
#include "platform/qt/system/profile_owner.h"
#include "platform/qt/startup/startup_probe.h"

namespace {

// How long an owner that has started up may take to answer a hand-over.
constexpr int kAnswerMilliseconds = 5000;
// Between two looks while the owner starts up or ends.
constexpr unsigned long kRetryMilliseconds = 50;
// A command line longer than this is no command line.
constexpr qint64 kLongestMessage = 1 << 20;
// The owner's answer: it has taken the command line.
constexpr char kTaken = '1';
// What the lock file holds when the owner found no place to listen.
constexpr QByteArrayView kUnreachable = "unreachable";

// The lock, held from the claim to the end of the process; -1 when not owned.
int lockDescriptor = -1;
// The folder whose profile this process owns.
QString ownedFolder;
// Listens for later starts once the start-up has finished.
QPointer<QLocalServer> server;

QString lockPath(const QString& folder) { return folder + QStringLiteral("/owner.lock"); }

enum class Lock { kTaken, kHeldByAnother };

Lock takeLock(const QString& folder)
{
    const QByteArray path = QFile::encodeName(lockPath(folder));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // Where no lock can be had at all (a folder we may not write, a file
    // system without locks), the program starts as it did before there was one.
    if (fd < 0) {
        qWarning("cannot open the profile's lock %s: %s", path.constData(), std::strerror(errno));
        return Lock::kTaken;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        lockDescriptor = fd;
        return Lock::kTaken;
    }
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK)
        return Lock::kHeldByAnother;
    qWarning("cannot lock the profile's lock %s: %s", path.constData(), std::strerror(error));
    return Lock::kTaken;
}

// Tells later starts where the owner listens; empty while it does not.
void tell(QByteArrayView text)
{
    if (::ftruncate(lockDescriptor, 0) != 0 || ::pwrite(lockDescriptor, text.data(), size_t(text.size()), 0) != text.size())
        qWarning("cannot write the profile's lock: %s", std::strerror(errno));
}

// Where the owner listens: in the profile's folder, which only its user
// reaches; else (a path too long for a socket, a file system without sockets)
// in the user's runtime folder, under a name made from the folder's path.
QStringList listeningPlaces(const QString& folder)
{
    QStringList places;
    const QString inFolder = folder + QStringLiteral("/owner.socket");
    if (QFile::encodeName(inFolder).size() < qsizetype(sizeof(sockaddr_un::sun_path)))
        places << inFolder;
    const QByteArray key =
        QCryptographicHash::hash(QFile::encodeName(folder), QCryptographicHash::Sha256).toHex().left(32);
    places << QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/morvane-") +
                  QString::fromLatin1(key);
    return places;
}

QByteArray handOverMessage(const std::vector<std::string>& arguments)
{
    QByteArrayList list;
    for (const std::string& argument : arguments)
        list << QByteArray(argument.data(), qsizetype(argument.size()));
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << QFile::encodeName(QDir::currentPath()) << list;
    return message;
}

enum class HandOver { kTaken, kNoAnswer, kNobodyListens };

HandOver handOver(const QString& place, const QByteArray& message)
{
    QLocalSocket socket;
    socket.connectToServer(place);
    // A local socket connects at once, or is refused at once: the owner has
    // just stopped listening, as it does when it ends.
    if (!socket.waitForConnected(kAnswerMilliseconds))
        return socket.error() == QLocalSocket::SocketTimeoutError ? HandOver::kNoAnswer : HandOver::kNobodyListens;
    socket.write(message);
    const QDeadlineTimer deadline(kAnswerMilliseconds);
    while (socket.bytesToWrite() > 0 || socket.bytesAvailable() == 0) {
        const int left = int(deadline.remainingTime());
        const bool moved = socket.bytesToWrite() > 0 ? socket.waitForBytesWritten(left) : socket.waitForReadyRead(left);
        if (moved)
            continue;
        // An owner that ends while we wait closes the connection: wait for the lock again.
        return socket.error() == QLocalSocket::SocketTimeoutError || deadline.hasExpired() ? HandOver::kNoAnswer
                                                                                             : HandOver::kNobodyListens;
    }
    char answer = 0;
    socket.read(&answer, 1);
    return answer == kTaken ? HandOver::kTaken : HandOver::kNobodyListens;
}

// Hands the message to the owner where its lock file says it listens.
HandOver handOverToOwner(const QString& folder, const QByteArray& message)
{
    QFile lock(lockPath(folder));
    const QByteArray place = lock.open(QIODevice::ReadOnly) ? lock.read(4096) : QByteArray();
    // Nothing yet: the owner is starting up, or it ends.
    if (place.isEmpty())
        return HandOver::kNobodyListens;
    if (place == kUnreachable)
        return HandOver::kNoAnswer;
    return handOver(QFile::decodeName(place), message);
}

// Runs the handler for one command line that has come in whole.
void deliver(HandOverHandler handler, const QByteArray& folder, const QByteArrayList& list)
{
    std::vector<std::string> arguments;
    for (const QByteArray& argument : list)
        arguments.emplace_back(argument.constData(), std::size_t(argument.size()));
    paths::setWorkingFolder(QFile::decodeName(folder));
    handler(arguments);
    paths::setWorkingFolder(QString());
}

// Reads a later start's command line as it arrives, answers, and hands it on.
void readHandOver(QLocalSocket* socket, HandOverHandler handler)
{
    QDataStream in(socket);
    in.setVersion(QDataStream::Qt_6_0);
    in.startTransaction();
    QByteArray folder;
    QByteArrayList list;
    in >> folder >> list;
    if (!in.commitTransaction()) {
        if (in.status() != QDataStream::ReadPastEnd || socket->bytesAvailable() > kLongestMessage) {
            qWarning("a later start sent what is no command line");
            socket->abort();
        }
        return;  // the rest is on its way
    }
    socket->write(&kTaken, 1);
    socket->disconnectFromServer();
    // From the event loop, so that the handler runs with this connection done;
    // not once the program has begun to end and the server has gone.
    QTimer::singleShot(0, server.data(), [handler, folder, list] { deliver(handler, folder, list); });
}

// A server listening at the first place that takes one; nullptr when none does.
QLocalServer* listenAtOnePlace(const QString& folder)
{
    auto* listener = new QLocalServer(qApp);
    listener->setSocketOptions(QLocalServer::UserAccessOption);
    for (const QString& place : listeningPlaces(folder)) {
        // Only the owner gets here, so a socket file in the way was left by an
        // owner that was killed.
        QLocalServer::removeServer(place);
        if (listener->listen(place))
            return listener;
        qWarning("cannot listen for later starts at %s: %s", qPrintable(place), qPrintable(listener->errorString()));
    }
    delete listener;
    return nullptr;
}

void listen(HandOverHandler handler)
{
    QLocalServer* listener = listenAtOnePlace(ownedFolder);
    if (!listener) {
        tell(kUnreachable);
        return;
    }
    QObject::connect(listener, &QLocalServer::newConnection, listener, [listener, handler] {
        while (QLocalSocket* socket = listener->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, handler] { readHandOver(socket, handler); });
            if (socket->bytesAvailable() > 0)
                readHandOver(socket, handler);
        }
    });
    server = listener;
    tell(QFile::encodeName(listener->fullServerName()));
}

}  // namespace

ProfileClaim ClaimProfile(const std::vector<std::string>& arguments)
{
    if (lockDescriptor >= 0)
        return ProfileClaim::kOwned;
    const QString folder = paths::dataFolder();
    const QByteArray message = handOverMessage(arguments);
    for (;;) {
        if (takeLock(folder) == Lock::kTaken) {
            ownedFolder = folder;
            if (lockDescriptor >= 0)
                tell({});  // what a killed owner wrote
            startup_probe::mark("profile-owned");
            return ProfileClaim::kOwned;
        }
        switch (handOverToOwner(folder, message)) {
        case HandOver::kTaken:
            return ProfileClaim::kHandedOver;
        case HandOver::kNoAnswer:
            return ProfileClaim::kNoAnswer;
        case HandOver::kNobodyListens:
            QThread::msleep(kRetryMilliseconds);
            break;
        }
    }
}

void AcceptHandOvers(HandOverHandler handler)
{
    if (lockDescriptor < 0 || server)
        return;
    listen(handler);
}

namespace profile_owner {

void stopAccepting()
{
    if (!server)
        return;
    // Later starts wait for the lock from now on; a connection made before
    // goes with the server, and its start sees it closed and waits as well.
    tell({});
    delete server;
}

}  // namespace profile_owner
