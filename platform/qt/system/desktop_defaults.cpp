// Plays the Windows shell for the web classes of the classes root: the
// program that the default verb's command names becomes the desktop's default
// application for the matching MIME type, through morvane.desktop in
// $XDG_DATA_HOME/applications and [Default Applications] of
// $XDG_CONFIG_HOME/mimeapps.list.
//
// The line each type had in [Default Applications] before morvane.desktop
// took it over is kept verbatim in default-apps-before.txt in the config
// folder, one line a type, and put back when the registry hands the type back
// (default verb "open", or a verb whose command names no program).
#include "platform/qt/system/desktop_defaults.h"

#include "platform/plain_text.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <string>
#include <vector>

#include "platform/mimeapps_list.h"
#include "platform/qt/system/paths.h"
#include "platform/qt/system/program_call.h"
#include "platform/registry_format.h"
#include "platform/qt/storage/store_file.h"
#include "platform/qt/utf8.h"

namespace desktop_defaults {
namespace {

constexpr std::string_view kEntryName = "morvane.desktop";

struct WebClass {
    std::string_view name;
    std::string_view mimeType;
};

constexpr WebClass kWebClasses[] = {
    {"htmlfile", "text/html"},
    {"HTTP", "x-scheme-handler/http"},
    {"https", "x-scheme-handler/https"},
    {"InternetShortcut", "application/x-mswinurl"},
    {"mhtmlfile", "application/x-mimearchive"},
};

using plain_text::components;
using plain_text::sameName;

QByteArray bytesOf(const std::string& text) { return QByteArray::fromStdString(text); }

std::string textOf(const QByteArray& bytes) { return bytes.toStdString(); }

// ---- The registry side -------------------------------------------------

const WebClass* webClassNamed(std::string_view name)
{
    for (const WebClass& webClass : kWebClasses)
        if (sameName(webClass.name, name))
            return &webClass;
    return nullptr;
}

std::string currentVerb(const registry_format::Store& classesRoot, const WebClass& webClass)
{
    return classesRoot.text(std::string(webClass.name) + "\\shell", "").value_or("");
}

// The web class whose opener the write at `path` may have changed.
const WebClass* affectedClass(const registry_format::Store& classesRoot, std::string_view path)
{
    const auto parts = components(path);
    const WebClass* webClass = parts.size() >= 3 ? webClassNamed(parts[0]) : nullptr;
    if (!webClass || !sameName(parts[1], "shell") || !parts.back().empty())
        return nullptr;
    if (parts.size() == 3)
        return webClass;  // the default verb itself
    if (parts.size() == 5 && sameName(parts[3], "command") && sameName(parts[2], currentVerb(classesRoot, *webClass)))
        return webClass;
    return nullptr;
}

// "open" is the system's own verb: pointing back at it hands the type back.
std::optional<QString> execFor(const registry_format::Store& classesRoot, const WebClass& webClass)
{
    const std::string verb = currentVerb(classesRoot, webClass);
    if (verb.empty() || sameName(verb, "open"))
        return std::nullopt;
    const auto command = classesRoot.text(std::string(webClass.name) + "\\shell\\" + verb + "\\command", "");
    return command ? execLineFor(*command) : std::nullopt;
}

// ---- Locations -----------------------------------------------------------

QString mimeAppsPath() { return paths::xdgFolder("XDG_CONFIG_HOME", ".config") + QStringLiteral("/mimeapps.list"); }

QString desktopEntryPath()
{
    return paths::xdgFolder("XDG_DATA_HOME", ".local/share") + QStringLiteral("/applications/") + fromText(kEntryName);
}

QString beforePath() { return paths::configFolder() + QStringLiteral("/default-apps-before.txt"); }

// ---- The desktop entry -------------------------------------------------

bool writeDesktopEntry(const QString& exec, const std::vector<std::string_view>& types)
{
    QString mimeTypes;
    for (std::string_view type : types)
        mimeTypes += fromText(type) + QLatin1Char(';');
    const QString text = QStringLiteral(
                             "[Desktop Entry]\nType=Application\nName=Morvane\nExec=%1\nMimeType=%2\n"
                             "Terminal=false\nCategories=Network;WebBrowser;\n")
                             .arg(exec, mimeTypes);
    if (store_file::writeWhole(desktopEntryPath(), text.toUtf8()))
        return true;
    qWarning() << "Could not register Morvane with the desktop as a web browser";
    return false;
}

bool removeDesktopEntry()
{
    QFile entry(desktopEntryPath());
    if (!entry.exists() || entry.remove())
        return true;
    qWarning() << "Cannot remove" << entry.fileName() << ":" << entry.errorString();
    return false;
}

// Every web class that currently names a program, with its Exec line.
std::vector<std::pair<std::string_view, QString>> heldTypes(const registry_format::Store& classesRoot)
{
    std::vector<std::pair<std::string_view, QString>> held;
    for (const WebClass& webClass : kWebClasses)
        if (auto exec = execFor(classesRoot, webClass))
            held.emplace_back(webClass.mimeType, *exec);
    return held;
}

bool updateDesktopEntry(const registry_format::Store& classesRoot, const std::optional<QString>& exec)
{
    const auto held = heldTypes(classesRoot);
    if (held.empty())
        return removeDesktopEntry();
    std::vector<std::string_view> types;
    for (const auto& entry : held)
        types.push_back(entry.first);
    return writeDesktopEntry(exec.value_or(held.front().second), types);
}

// Read whole, or known to be missing: a file that may be replaced.
bool seen(const store_file::ReadResult& file)
{
    return file.status == store_file::ReadStatus::Ok || file.status == store_file::ReadStatus::Missing;
}

// ---- Earlier defaults ----------------------------------------------------

struct BeforeLines {
    bool readable = true;
    std::vector<std::string> lines;
};

BeforeLines loadBefore()
{
    const auto file = store_file::readWhole(beforePath());
    BeforeLines before{seen(file), {}};
    for (QByteArray line : file.bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.trimmed().isEmpty())
            before.lines.push_back(textOf(line));  // verbatim, to be put back as it was
    }
    return before;
}

bool saveBefore(const BeforeLines& before)
{
    std::string text;
    for (const std::string& line : before.lines)
        text += line + '\n';
    if (!text.empty())
        return store_file::writeWhole(beforePath(), bytesOf(text));
    QFile file(beforePath());
    return !file.exists() || file.remove();
}

// Sets (or with nothing, forgets) the earlier line of `type`.
void setBefore(BeforeLines& before, std::string_view type, const std::optional<std::string>& line)
{
    std::erase_if(before.lines, [&](const std::string& kept) { return sameName(mimeapps_list::keyOf(kept), type); });
    if (line)
        before.lines.push_back(*line);
}

std::optional<std::string> earlierLine(const BeforeLines& before, std::string_view type)
{
    for (const std::string& line : before.lines)
        if (sameName(mimeapps_list::keyOf(line), type))
            return line;
    return std::nullopt;
}

// ---- mimeapps.list -------------------------------------------------------

bool isOurs(const std::optional<std::string>& line) { return line && mimeapps_list::firstEntry(*line) == kEntryName; }

// Makes morvane.desktop the type's default; false when it is not.
bool takeDefault(std::string_view type)
{
    const auto file = store_file::readWhole(mimeAppsPath());
    if (!seen(file)) {
        qWarning() << "Cannot read" << mimeAppsPath() << "; the default for" << fromText(type) << "stays";
        return false;  // never replace what we cannot see
    }
    const std::string content = textOf(file.bytes);
    const auto line = mimeapps_list::entryLine(content, type);
    if (isOurs(line))
        return true;
    BeforeLines before = loadBefore();
    setBefore(before, type, line);
    if (!before.readable || !saveBefore(before)) {
        qWarning() << "Cannot keep the earlier default for" << fromText(type) << "; leaving it in place";
        return false;
    }
    const std::string ours = std::string(type) + "=" + std::string(kEntryName) + ";";
    return store_file::writeWhole(mimeAppsPath(), bytesOf(mimeapps_list::withEntryLine(content, type, ours)));
}

// Puts the type's earlier default back where morvane.desktop holds it; false
// when morvane.desktop stays the default.
bool releaseDefault(std::string_view type)
{
    const auto file = store_file::readWhole(mimeAppsPath());
    if (file.status == store_file::ReadStatus::Missing)
        return true;
    const std::string content = textOf(file.bytes);
    if (file.status != store_file::ReadStatus::Ok) {
        qWarning() << "Cannot read" << mimeAppsPath() << "to give the default for" << fromText(type) << "back";
        return false;
    }
    if (!isOurs(mimeapps_list::entryLine(content, type)))
        return true;
    BeforeLines before = loadBefore();
    if (!before.readable)
        return false;  // without it the earlier default could not come back
    const std::string restored = mimeapps_list::withEntryLine(content, type, earlierLine(before, type));
    if (!store_file::writeWhole(mimeAppsPath(), bytesOf(restored)))
        return false;
    setBefore(before, type, std::nullopt);
    if (!saveBefore(before))
        qWarning() << "Cannot update" << beforePath();
    return true;
}

// Taking a type, the entry comes first: mimeapps.list never names an entry
// that is not there. Giving one back, the entry follows the registry even
// where mimeapps.list could not be put back.
bool applyOpener(const registry_format::Store& classesRoot, const WebClass& webClass,
                 const std::optional<QString>& exec)
{
    if (exec)
        return updateDesktopEntry(classesRoot, exec) && takeDefault(webClass.mimeType);
    const bool released = releaseDefault(webClass.mimeType);
    return updateDesktopEntry(classesRoot, std::nullopt) && released;
}

// ---- Commands --------------------------------------------------------------

// One Exec argument, quoted and escaped as the desktop entry rules ask.
QString execArgument(const QString& argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString text = argument;
    text.replace(QLatin1Char('%'), QStringLiteral("%%"));
    const bool needsQuotes =
        text.isEmpty() || std::any_of(text.begin(), text.end(), [](QChar c) { return reserved.contains(c); });
    if (!needsQuotes)
        return text;
    QString quoted = QStringLiteral("\"");
    for (QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    return quoted + QLatin1Char('"');
}

// The string escapes of the desktop entry file itself, applied last.
QString escapedValue(const QString& value)
{
    QString escaped;
    for (QChar c : value) {
        if (c == QLatin1Char('\\'))
            escaped += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            escaped += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            escaped += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            escaped += QStringLiteral("\\r");
        else
            escaped += c;
    }
    return escaped;
}

bool isAddressPlaceholder(const QString& argument)
{
    return argument == QLatin1String("%1") || argument.compare(QLatin1String("%L"), Qt::CaseInsensitive) == 0;
}

}  // namespace

std::optional<QString> execLineFor(std::string_view command)
{
    const auto call = program_call::interpret(command, paths::programDirectory());
    if (!call.found) {
        qWarning() << "The command" << fromText(command) << "names no program here";
        return std::nullopt;
    }
    QString exec = execArgument(call.program);
    bool hasAddress = false;
    for (const QString& argument : call.arguments) {
        const bool address = isAddressPlaceholder(argument);
        exec += QLatin1Char(' ') + (address ? QStringLiteral("%u") : execArgument(argument));
        hasAddress = hasAddress || address;
    }
    if (!hasAddress)
        exec += QStringLiteral(" %u");  // the shell passes the address anyway
    return escapedValue(exec);
}

bool classesRootWritten(const registry_format::Store& classesRoot, std::string_view path)
{
    const WebClass* webClass = affectedClass(classesRoot, path);
    if (!webClass)
        return true;
    const auto exec = execFor(classesRoot, *webClass);
    if (!applyOpener(classesRoot, *webClass, exec))
        return false;
    // The command of the class's own verb names no program here: the desktop
    // has no opener to give the type to. (A verb written before its command
    // is settled when the command is written.)
    const bool commandWritten = components(path).size() == 5;
    return exec || !commandWritten || sameName(currentVerb(classesRoot, *webClass), "open");
}

}  // namespace desktop_defaults
