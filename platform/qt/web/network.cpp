// Downloading the bytes at an address, waiting for them in a local event loop.
#include "platform/network.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QtDebug>
#include <algorithm>

#include "platform/plain_text.h"
#include "platform/qt/system/paths.h"
#include "platform/qt/utf8.h"
#include "platform/qt/storage/store_file.h"

namespace {

constexpr int kDefaultTimeoutMs = 10000;

// The whole download may take this long; tests shorten it.
int timeoutMs()
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue("MORVANE_DOWNLOAD_TIMEOUT_MS", &ok);
    return ok && value > 0 ? value : kDefaultTimeoutMs;
}

Download readLocalFile(const QString& path)
{
    // A file is read whole or not at all: one larger than the limit is refused.
    const auto file = QFileInfo(path).isFile() ? store_file::readWhole(path, qint64(kDownloadLimit))
                                               : store_file::ReadResult{};
    if (file.status != store_file::ReadStatus::Ok) {
        qWarning() << "DownloadUrl: cannot read" << path;
        return {};
    }
    return {Bytes(file.bytes.begin(), file.bytes.end()), DownloadEnd::Complete};
}

// A server's answer counts even when it is an error page, as it does for a
// page's source; only a fetch that got no complete answer gives nothing.
bool gotCompleteAnswer(const QNetworkReply& reply)
{
    if (!reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        return false;
    const int error = reply.error();
    const bool contentError =
        error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError;
    const bool serverError = error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError;
    return error == QNetworkReply::NoError || contentError || serverError;
}

// Takes the bytes a reply has ready, up to the limit; aborts the reply once
// more than the limit has come.
class Receiver {
public:
    explicit Receiver(QNetworkReply* reply) : reply_(reply)
    {
        // Reserved whole, the buffer is a mapping of its own that goes back to
        // the system when it is freed; only the pages written count.
        bytes_.reserve(kDownloadLimit);
        // The reply holds no more than this before it is read, so that a fast
        // stream waits in the socket rather than in memory.
        reply->setReadBufferSize(kReplyBuffer);
    }

    void take()
    {
        const qint64 room = qint64(kDownloadLimit - bytes_.size());
        const qint64 count = std::min(room, reply_->bytesAvailable());
        if (count > 0) {
            const std::size_t old = bytes_.size();
            bytes_.resize(old + std::size_t(count));
            const qint64 read = reply_->read(reinterpret_cast<char*>(bytes_.data() + old), count);
            bytes_.resize(old + std::size_t(std::max<qint64>(read, 0)));
        }
        if (bytes_.size() == kDownloadLimit && reply_->bytesAvailable() > 0 && !cut_) {
            cut_ = true;
            reply_->abort();
        }
    }

    bool cut() const { return cut_; }
    Bytes release() { return std::move(bytes_); }

private:
    static constexpr qint64 kReplyBuffer = 1024 * 1024;
    QNetworkReply* reply_;
    Bytes bytes_;
    bool cut_ = false;
};

Download fetch(const QUrl& url)
{
    if (!QCoreApplication::instance()) {
        qWarning() << "DownloadUrl: no application to wait in";
        return {};
    }
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = manager.get(request);
    Receiver receiver(reply);
    bool timedOut = false;
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&receiver] { receiver.take(); });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs(), reply, [reply, &timedOut] {
        timedOut = true;
        reply->abort();
    });
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    receiver.take();
    Download result;
    if (receiver.cut()) {
        result = {receiver.release(), DownloadEnd::SizeLimit};
    } else if (timedOut) {
        // What came before the time ran out counts only as part of an answer.
        result.end = DownloadEnd::TimedOut;
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
            result.bytes = receiver.release();
    } else if (gotCompleteAnswer(*reply)) {
        result = {receiver.release(), DownloadEnd::Complete};
    }
    if (result.end != DownloadEnd::Complete)
        qWarning() << "DownloadUrl:" << url.toDisplayString() << "ended early:" << reply->errorString();
    delete reply;
    return result;
}

}  // namespace

Download DownloadUrl(std::string_view address)
{
    const QString text = fromText(address).trimmed();
    if (text.isEmpty() || text.compare(QStringLiteral("about:blank"), Qt::CaseInsensitive) == 0)
        return {};
    if (text.startsWith(u'/'))
        return readLocalFile(text);
    if (plain_text::isDrivePath(toText(text)))
        return readLocalFile(paths::localPath(toText(text)));
    const QUrl url(text);
    const QString scheme = url.scheme().toLower();
    if (scheme == QStringLiteral("file"))
        return readLocalFile(url.toLocalFile());
    if (scheme == QStringLiteral("http") || scheme == QStringLiteral("https"))
        return fetch(url);
    qWarning() << "DownloadUrl: cannot download" << text;
    return {};
}
