// The registry service: one REGEDIT4 text file a root in the config folder,
// read and parsed once at every call and rewritten atomically at every write.
// A damaged file (lines that cannot be understood, not a regular file, larger
// than any real one) is kept aside when a write replaces it.
#include "platform/registry.h"

#include <QDebug>
#include <QFileInfo>

#include <mutex>

#include "platform/qt/system/desktop_defaults.h"
#include "platform/qt/system/paths.h"
#include "platform/registry_format.h"
#include "platform/qt/storage/store_file.h"
#include "platform/qt/utf8.h"
#include "platform/testing.h"

namespace {

using WriteObserver = std::function<void(int, const std::string&, const std::string&)>;

WriteObserver& writeObserver()
{
    static WriteObserver observer;
    return observer;
}

// Serialises read-modify-write cycles of this process on the store files.
std::mutex& storeMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::string_view rootName(int root)
{
    switch (root) {
    case kClassesRoot: return "HKEY_CLASSES_ROOT";
    case kCurrentUser: return "HKEY_CURRENT_USER";
    default: return {};
    }
}

QString storePath(std::string_view name)
{
    const QString folder = paths::configFolder();
    if (folder.isEmpty())
        return {};
    return folder + QLatin1Char('/') + QString::fromLatin1(name.data(), qsizetype(name.size())) +
           QStringLiteral(".reg");
}

registry_format::Parsed parseStore(const QString& path, const QByteArray& bytes, std::string_view name)
{
    auto parsed = registry_format::parse(std::string_view(bytes.constData(), size_t(bytes.size())), name);
    if (parsed.headerMissing)
        qWarning() << "Registry file" << path << "lacks its REGEDIT4 header";
    if (parsed.skippedLines > 0)
        qWarning() << "Registry file" << path << "has" << parsed.skippedLines
                   << "unreadable line(s), skipped; the first is line" << parsed.firstSkippedLine;
    return parsed;
}

// Stores the value; the root's keys as written are left in `written`.
bool writeStore(int root, std::string_view path, std::string_view text, registry_format::Store& written)
{
    const std::string_view name = rootName(root);
    const auto target = registry_format::splitValuePath(path);
    if (name.empty() || !target) {
        qWarning() << "Registry write refused: root" << root << "path" << fromText(path);
        return false;
    }
    const QString file = storePath(name);
    if (file.isEmpty() || !QFileInfo(QFileInfo(file).absolutePath()).isDir()) {
        qWarning() << "Registry write failed: no config folder for" << file;
        return false;
    }
    const auto old = store_file::readWhole(file);
    if (old.status == store_file::ReadStatus::Unreadable)
        return false;  // never replace what we cannot see
    bool damaged = old.status == store_file::ReadStatus::Refused;
    if (old.status == store_file::ReadStatus::Ok) {
        auto parsed = parseStore(file, old.bytes, name);
        damaged = parsed.damaged();
        written = std::move(parsed.store);
    }
    written.setText(target->keyPath, target->valueName, text);
    const QByteArray bytes = QByteArray::fromStdString(registry_format::serialize(written, name));
    return damaged ? store_file::replaceKeepingOld(file, bytes) : store_file::writeWhole(file, bytes);
}

std::optional<std::string> readStore(int root, std::string_view path)
{
    const std::string_view name = rootName(root);
    const auto target = registry_format::splitValuePath(path);
    if (name.empty() || !target) {
        qWarning() << "Registry read refused: root" << root << "path" << fromText(path);
        return std::nullopt;
    }
    const QString file = storePath(name);
    std::lock_guard lock(storeMutex());
    const auto content = store_file::readWhole(file);
    if (content.status != store_file::ReadStatus::Ok)
        return std::nullopt;
    return parseStore(file, content.bytes, name).store.text(target->keyPath, target->valueName);
}

}  // namespace

void testing_hooks::setRegistryWriteObserver(WriteObserver observer) { writeObserver() = std::move(observer); }

std::optional<std::string> ReadRegistryText(int root, std::string_view path)
{
    try {
        return readStore(root, path);
    } catch (const std::exception& error) {
        qWarning() << "Registry read failed:" << error.what();
        return std::nullopt;
    }
}

bool WriteRegistryText(int root, std::string_view path, std::string_view text)
{
    try {
        if (writeObserver())
            writeObserver()(root, std::string(path), std::string(text));
        std::lock_guard lock(storeMutex());
        registry_format::Store store;
        if (!writeStore(root, path, text, store))
            return false;
        // The desktop follows the classes root from what was just written,
        // without reading the file back.
        return root != kClassesRoot || desktop_defaults::classesRootWritten(store, path);
    } catch (const std::exception& error) {
        qWarning() << "Registry write failed:" << error.what();
        return false;
    }
}
