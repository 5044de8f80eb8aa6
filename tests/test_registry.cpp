// The registry service: its REGEDIT4 files, their damage, and the shell
// stand-in that hands web classes over to the desktop's default applications.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/files.h"
#include "platform/qt/system/desktop_defaults.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/testing.h"

namespace {

// Every file the registry touches goes to a folder of the test's own.
class RegistryTest : public ::testing::Test {
protected:
    // Points the XDG config and data homes into the temporary folder, so the store files
    // (config/morvane/<root>.reg), mimeapps.list and desktop entries are all created inside it; a
    // failed ASSERT here stops the test before it runs.
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(path("config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(path("data")));
    }
    // Clears the write observer after every test, so a test that installs one and then fails
    // cannot leave it in place for the next test.
    void TearDown() override { testing_hooks::setRegistryWriteObserver({}); }

    QString path(const QString& relative) const { return home_.filePath(relative); }
    // The file a root's values are expected in: the default gives
    // ".../config/morvane/HKEY_CURRENT_USER.reg", and "HKEY_CLASSES_ROOT" gives the classes store.
    QString storePath(const char* root = "HKEY_CURRENT_USER") const
    {
        return path(QStringLiteral("config/morvane/%1.reg").arg(QLatin1String(root)));
    }

private:
    // Deleted with everything in it when the fixture is destroyed, so no test sees another's
    // files.
    QTemporaryDir home_;
};

// --- Reading and writing ----------------------------------------------------

TEST_F(RegistryTest, ReadsBackWhatWasWrittenWhateverTheCaseOfTheNames)
{
    // A path ending in a backslash names the key's default value, which the file writes as @.
    ASSERT_TRUE(WriteRegistryText(kCurrentUser, "Software\\Morvane\\Main\\Start Page", "about:blank"));
    ASSERT_TRUE(WriteRegistryText(kCurrentUser, "Software\\Morvane\\Main\\", "default"));

    EXPECT_EQ(ReadRegistryText(kCurrentUser, "Software\\Morvane\\Main\\Start Page"), "about:blank");
    // Key and value names both match regardless of case.
    EXPECT_EQ(ReadRegistryText(kCurrentUser, "SOFTWARE\\morvane\\MAIN\\start page"), "about:blank");
    EXPECT_EQ(ReadRegistryText(kCurrentUser, "Software\\Morvane\\Main\\"), "default");
    EXPECT_EQ(ReadRegistryText(kCurrentUser, "Software\\Morvane\\Main\\Other"), std::nullopt);
    // Only the subkey Main was written under Morvane, so Morvane itself has no default value.
    EXPECT_EQ(ReadRegistryText(kCurrentUser, "Software\\Morvane\\"), std::nullopt);
    EXPECT_EQ(ReadRegistryText(kCurrentUser, "Software\\Missing\\Start Page"), std::nullopt);
    // Each root keeps its own store, so the same path under the classes root finds nothing.
    EXPECT_EQ(ReadRegistryText(kClassesRoot, "Software\\Morvane\\Main\\Start Page"), std::nullopt);
}

TEST_F(RegistryTest, KeysWithManyValuesAndNonAsciiNamesStayCaseBlind)
{
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(WriteRegistryText(kCurrentUser, "Übersicht\\Wert " + std::to_string(i), std::to_string(i)));
    // Overwrites value 7 even though both the key and the value are spelled in a different case,
    // including Ü against ü.
    ASSERT_TRUE(WriteRegistryText(kCurrentUser, "üBERSICHT\\WERT 7", "seven"));

    EXPECT_EQ(ReadRegistryText(kCurrentUser, "ÜBERSICHT\\wert 7"), "seven");
    EXPECT_EQ(ReadRegistryText(kCurrentUser, "übersicht\\WERT 39"), "39");
    // Values 0 to 39 were written, so 40 does not exist.
    EXPECT_EQ(ReadRegistryText(kCurrentUser, "übersicht\\wert 40"), std::nullopt);
    const QByteArray file = readFile(storePath());
    // 40 rather than 41: the rewrite in other case replaced the value and kept its first spelling
    // "Wert".
    EXPECT_EQ(file.count("\"Wert "), 40) << "one value a name, spelled as first written";
    // The key header keeps "Übersicht" as first written, not the later "üBERSICHT".
    EXPECT_TRUE(file.contains("[HKEY_CURRENT_USER\\Übersicht]\n")) << file.toStdString();
}

TEST_F(RegistryTest, MissingStoreAndUnknownRootGiveNothing)
{
    EXPECT_EQ(ReadRegistryText(kCurrentUser, "Software\\x\\y"), std::nullopt);
    // Root 2 is expected to be refused: the write fails and, as the last check shows, no store
    // file appears.
    EXPECT_FALSE(WriteRegistryText(2, "Software\\x\\y", "z"));
    EXPECT_EQ(ReadRegistryText(2, "Software\\x\\y"), std::nullopt);
    // Neither the reads nor the refused write create the store.
    EXPECT_FALSE(QFileInfo::exists(storePath()));
}

TEST_F(RegistryTest, TextsRoundTripWhateverTheyHold)
{
    // Covers the empty text, quotes, a trailing backslash, runs of backslashes and quotes,
    // non-ASCII text, LF and CRLF, and brackets and = signs that look like file syntax; the value
    // name below also holds quotes and a CJK character.
    const std::vector<std::string> texts = {
        "",
        "say \"hi\"",
        "C:\\Program Files\\x\\",
        "\\\"\\\\\"",
        "中文网页 — ünïcode",
        "two\nlines\r\nend",
        " padded = \"[x]\" ",
    };
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::string valuePath = "Key\\\"name\" 名 " + std::to_string(i);
        ASSERT_TRUE(WriteRegistryText(kCurrentUser, valuePath, texts[i]));
        EXPECT_EQ(ReadRegistryText(kCurrentUser, valuePath), texts[i]) << "case " << i;
    }
    // Rereads after all writes, since each write re-reads and rewrites the whole file and must
    // keep the escaping of the values stored earlier.
    for (size_t i = 0; i < texts.size(); ++i)  // later writes spoilt none of them
        EXPECT_EQ(ReadRegistryText(kCurrentUser, "Key\\\"name\" 名 " + std::to_string(i)), texts[i]) << "case " << i;
}

// The file begins with the REGEDIT4 header and a blank line; each key then gets a bracketed line
// with its root and a blank line after its values. The intermediate key Software is listed without
// values. Start Page keeps its first spelling but takes the last value "e", and @ follows in the
// order it was created. "SOFTWARE\\Other" comes out as "Software\\Other" because the Software key
// already exists with that spelling.
TEST_F(RegistryTest, WritesRegedit4TextInCreationOrderKeepingFirstSpellings)
{
    ASSERT_TRUE(WriteRegistryText(kCurrentUser, "Software\\Morvane\\Start Page", "a\\b \"c\""));
    ASSERT_TRUE(WriteRegistryText(kCurrentUser, "Software\\Morvane\\", "d"));
    ASSERT_TRUE(WriteRegistryText(kCurrentUser, "SOFTWARE\\Other\\x", "1"));
    ASSERT_TRUE(WriteRegistryText(kCurrentUser, "software\\MORVANE\\START PAGE", "e"));

    EXPECT_EQ(readFile(storePath()),
              "REGEDIT4\n"
              "\n"
              "[HKEY_CURRENT_USER\\Software]\n"
              "\n"
              "[HKEY_CURRENT_USER\\Software\\Morvane]\n"
              "\"Start Page\"=\"e\"\n"
              "@=\"d\"\n"
              "\n"
              "[HKEY_CURRENT_USER\\Software\\Other]\n"
              "\"x\"=\"1\"\n"
              "\n");
}

// Begins with the UTF-8 byte order mark and uses CRLF line ends; the file's escaped "c:\\\\x"
// reads back with one backslash.
TEST_F(RegistryTest, ReadsCrlfFilesWithByteOrderMark)
{
    writeFile(storePath("HKEY_CLASSES_ROOT"),
              "\xEF\xBB\xBFREGEDIT4\r\n\r\n[HKEY_CLASSES_ROOT\\htmlfile\\shell]\r\n@=\"open\"\r\n"
              "\"Path\"=\"c:\\\\x\"\r\n\r\n");
    EXPECT_EQ(ReadRegistryText(kClassesRoot, "htmlfile\\shell\\"), "open");
    EXPECT_EQ(ReadRegistryText(kClassesRoot, "HTMLFILE\\Shell\\path"), "c:\\x");
}

// --- Damaged stores -----------------------------------------------------------

struct DamagedCase {
    // Names the case in failure messages.
    const char* what;
    // Whole store content written before the reads.
    QByteArray content;
    std::optional<std::string> good;  // value of Key\good
    std::optional<std::string> bad;   // value of Key\bad
};

// Each case replaces the whole store, then expects what lies past the damage to be read and the
// damaged line itself to give nothing. A missing header, a stray line, an open quote, an unknown
// escape, a value before any key and a dword line each lose only their own line. Values under
// another root, under an unclosed key line, or followed by extra text after the closing quote are
// not read.
TEST_F(RegistryTest, DamagedFilesGiveWhatIsParseable)
{
    const std::vector<DamagedCase> cases = {
        {"no header", "[HKEY_CURRENT_USER\\Key]\n\"good\"=\"1\"\n", "1", std::nullopt},
        {"garbage line", "REGEDIT4\n[HKEY_CURRENT_USER\\Key]\nwhat is this\n\"good\"=\"1\"\n", "1", std::nullopt},
        {"unterminated quote", "REGEDIT4\n[HKEY_CURRENT_USER\\Key]\n\"bad\"=\"open\n\"good\"=\"1\"\n", "1",
         std::nullopt},
        {"unknown escape", "REGEDIT4\n[HKEY_CURRENT_USER\\Key]\n\"bad\"=\"\\q\"\n\"good\"=\"1\"\n", "1", std::nullopt},
        {"value before any key", "REGEDIT4\n\"bad\"=\"0\"\n[HKEY_CURRENT_USER\\Key]\n\"good\"=\"1\"\n", "1",
         std::nullopt},
        {"values under a foreign root", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Key]\n\"bad\"=\"0\"\n", std::nullopt,
         std::nullopt},
        {"unclosed key line", "REGEDIT4\n[HKEY_CURRENT_USER\\Key\n\"bad\"=\"0\"\n", std::nullopt, std::nullopt},
        {"dword value", "REGEDIT4\n[HKEY_CURRENT_USER\\Key]\n\"bad\"=dword:00000001\n\"good\"=\"1\"\n", "1",
         std::nullopt},
        {"binary junk", QByteArray("\x00\xff\xfe[\"\x01\n=\"@", 11), std::nullopt, std::nullopt},
        {"text after the closing quote", "REGEDIT4\n[HKEY_CURRENT_USER\\Key]\n\"bad\"=\"0\" x\n", std::nullopt,
         std::nullopt},
    };
    for (const DamagedCase& c : cases) {
        writeFile(storePath(), c.content);
        EXPECT_EQ(ReadRegistryText(kCurrentUser, "Key\\good"), c.good) << c.what;
        EXPECT_EQ(ReadRegistryText(kCurrentUser, "Key\\bad"), c.bad) << c.what;
    }
}

TEST_F(RegistryTest, WritingIntoADamagedFileKeepsEachOriginalAside)
{
    const QByteArray first = "[HKEY_CURRENT_USER\\Key]\n\"good\"=\"1\"\n";
    const QByteArray second = "REGEDIT4\n[HKEY_CURRENT_USER\\Key]\n\"good\"=\"2\"\n???\n";
    writeFile(storePath(), first);
    ASSERT_TRUE(WriteRegistryText(kCurrentUser, "Key\\new", "n"));
    writeFile(storePath(), second);
    ASSERT_TRUE(WriteRegistryText(kCurrentUser, "Key\\new", "m"));
    ASSERT_TRUE(WriteRegistryText(kCurrentUser, "Key\\new", "clean now"));

    EXPECT_EQ(readFile(storePath() + ".damaged"), first);
    EXPECT_EQ(readFile(storePath() + ".damaged.1"), second);
    EXPECT_FALSE(QFileInfo::exists(storePath() + ".damaged.2"));
    EXPECT_EQ(readFile(storePath()), "REGEDIT4\n\n[HKEY_CURRENT_USER\\Key]\n\"good\"=\"2\"\n\"new\"=\"clean now\"\n\n");
}

// The same damaged content set aside twice keeps a single .damaged copy, and its readable value
// "old" is carried into the rewritten store.
TEST_F(RegistryTest, RepeatedWritesKeepOneCopyOfAGivenDamagedContent)
{
    const QByteArray damaged = "[HKEY_CURRENT_USER\\Key]\n\"old\"=\"1\"\n";
    writeFile(storePath(), damaged);
    ASSERT_TRUE(WriteRegistryText(kCurrentUser, "Key\\v", "1"));
    writeFile(storePath(), damaged);  // the same damage comes back
    ASSERT_TRUE(WriteRegistryText(kCurrentUser, "Key\\v", "2"));

    EXPECT_EQ(readFile(storePath() + ".damaged"), damaged);
    EXPECT_FALSE(QFileInfo::exists(storePath() + ".damaged.1"));
    EXPECT_EQ(ReadRegistryText(kCurrentUser, "Key\\v"), "2");
    EXPECT_EQ(ReadRegistryText(kCurrentUser, "Key\\old"), "1");
}

// Files may grow no larger than this while it is in force, also for root.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // Saved so the destructor can restore the limit exactly.
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, old_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    sighandler_t oldHandler_;
};

// The 400-character value cannot fit under the 200-byte limit, so each of three writes fails. The
// damaged original must stay at its path with no .damaged copy and no leftover file. QDir::System
// also lists special files, so a stray non-regular entry would show too. Once the limit is lifted,
// the write succeeds and the damage is set aside exactly once.
TEST_F(RegistryTest, ADamagedFileIsKeptOnlyWhenTheNewOneReplacesIt)
{
    const QByteArray damaged = "garbage\n";
    writeFile(storePath(), damaged);
    const std::string longText(400, 'x');
    {
        const FileSizeLimit limit(200);  // the new store cannot be written
        for (int attempt = 0; attempt < 3; ++attempt)
            EXPECT_FALSE(WriteRegistryText(kCurrentUser, "Key\\v", longText));
    }
    EXPECT_EQ(readFile(storePath()), damaged);
    EXPECT_EQ(QDir(QFileInfo(storePath()).absolutePath()).entryList(QDir::Files | QDir::System),
              QStringList{"HKEY_CURRENT_USER.reg"});

    ASSERT_TRUE(WriteRegistryText(kCurrentUser, "Key\\v", longText));
    EXPECT_EQ(readFile(storePath() + ".damaged"), damaged);
    EXPECT_FALSE(QFileInfo::exists(storePath() + ".damaged.1"));
}

// Each case puts something at the store path that must not be read: a link to an endless device, a
// FIFO whose opening would block without a writer, and a 40 MiB file. Reads give nothing. The
// write still succeeds, and the original itself, not a copy, is moved to .damaged. The folder is
// emptied between cases so each starts without a store.
TEST_F(RegistryTest, SpecialAndOversizedFilesAreNotReadButKept)
{
    const QString store = storePath();
    QDir().mkpath(QFileInfo(store).absolutePath());
    const struct {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"link to /dev/zero", [&] { ASSERT_TRUE(QFile::link("/dev/zero", store)); }},
        {"FIFO", [&] { ASSERT_EQ(mkfifo(QFile::encodeName(store).constData(), 0600), 0); }},
        {"larger than any real one",
         [&] {
             QFile file(store);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("REGEDIT4\n\n[HKEY_CURRENT_USER\\Key]\n\"v\"=\"old\"\n");
             // The head holds a valid value, but the resize pads the file to 40 MiB, so the read
             // must still give nothing.
             ASSERT_TRUE(file.resize(qint64(40) * 1024 * 1024));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        // lstat does not follow the link, so for the first case st_ino is the link's own inode,
        // which must be the one found at .damaged.
        struct stat before {};
        ASSERT_EQ(lstat(QFile::encodeName(store).constData(), &before), 0);
        EXPECT_EQ(ReadRegistryText(kCurrentUser, "Key\\v"), std::nullopt);

        ASSERT_TRUE(WriteRegistryText(kCurrentUser, "Key\\v", "new"));
        EXPECT_EQ(ReadRegistryText(kCurrentUser, "Key\\v"), "new");
        struct stat kept {};
        ASSERT_EQ(lstat(QFile::encodeName(store + ".damaged").constData(), &kept), 0);
        EXPECT_EQ(kept.st_ino, before.st_ino) << "the original itself is kept";
        QDir(QFileInfo(store).absolutePath()).removeRecursively();
        QDir().mkpath(QFileInfo(store).absolutePath());
    }
}

// A UTF-16LE file with a FF FE mark and the version 5.00 header is read as valid. The next write
// turns it into UTF-8 REGEDIT4 with its values kept, and does not set it aside as damaged.
TEST_F(RegistryTest, ReadsUtf16FilesOfTheWindowsEditorAndRewritesThemAsRegedit4)
{
    const QString exported = QStringLiteral(
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Explorer\\Main]\r\n"
        "\"Start Page\"=\"http://例子.测试/首页\"\r\n\r\n");
    QByteArray bytes("\xFF\xFE", 2);
    for (const QChar c : exported)
        bytes += QByteArray(reinterpret_cast<const char*>(&c), 2);  // little-endian, as on this machine
    writeFile(storePath(), bytes);

    // kStartPageValue is expected to name the Start Page value of the exported Main key.
    EXPECT_EQ(ReadRegistryText(kCurrentUser, kStartPageValue), "http://例子.测试/首页");
    ASSERT_TRUE(WriteRegistryText(kCurrentUser, "Key\\v", "1"));
    EXPECT_EQ(readFile(storePath()).toStdString(),
              "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Explorer\\Main]\n"
              "\"Start Page\"=\"http://例子.测试/首页\"\n\n[HKEY_CURRENT_USER\\Key]\n\"v\"=\"1\"\n\n");
    EXPECT_FALSE(QFileInfo::exists(storePath() + ".damaged"));
}

// With the store made read-only, the write must report failure, leave the old bytes in place, and
// leave no other file in the folder.
TEST_F(RegistryTest, FailedWriteReturnsFalseAndLeavesTheOldStore)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes over read-only files";
    ASSERT_TRUE(WriteRegistryText(kCurrentUser, "Key\\v", "old"));
    const QByteArray before = readFile(storePath());
    QFile::setPermissions(storePath(), QFile::ReadOwner);

    EXPECT_FALSE(WriteRegistryText(kCurrentUser, "Key\\v", "new"));
    EXPECT_EQ(readFile(storePath()), before);
    EXPECT_EQ(QDir(QFileInfo(storePath()).absolutePath()).entryList(QDir::Files), QStringList{"HKEY_CURRENT_USER.reg"});
}

// A regular file sits where the store's folder should be, so the write fails and must not replace
// that file.
TEST_F(RegistryTest, FileInPlaceOfTheFolderFailsTheWrite)
{
    writeFile(path("config/morvane"), "not a folder");
    EXPECT_FALSE(WriteRegistryText(kCurrentUser, "Key\\v", "new"));
    EXPECT_EQ(readFile(path("config/morvane")), "not a folder");
    EXPECT_EQ(ReadRegistryText(kCurrentUser, "Key\\v"), std::nullopt);
}

// The observer gets root, path and text before the store changes, so reading inside it gives the
// old value: nothing first, then "1". It is called for root 7 as well, and not at all once
// cleared.
TEST_F(RegistryTest, ObserverSeesEveryWriteInOrderBeforeItHappens)
{
    std::vector<std::tuple<int, std::string, std::string, std::optional<std::string>>> seen;
    testing_hooks::setRegistryWriteObserver([&](int root, const std::string& path, const std::string& text) {
        seen.emplace_back(root, path, text, ReadRegistryText(root, path));
    });
    WriteRegistryText(kCurrentUser, "A\\x", "1");
    WriteRegistryText(kCurrentUser, "A\\x", "2");
    WriteRegistryText(7, "B\\", "3");
    testing_hooks::setRegistryWriteObserver({});
    WriteRegistryText(kCurrentUser, "A\\x", "unseen");

    using Seen = decltype(seen)::value_type;
    EXPECT_EQ(seen, (std::vector<Seen>{{kCurrentUser, "A\\x", "1", std::nullopt},
                                       {kCurrentUser, "A\\x", "2", "1"},
                                       {7, "B\\", "3", std::nullopt}}));
}

// --- The shell stand-in -------------------------------------------------------

const char* const kWebClasses[] = {"htmlfile", "HTTP", "https", "InternetShortcut", "mhtmlfile"};
const char* const kWebTypes[] = {"text/html", "x-scheme-handler/http", "x-scheme-handler/https",
                                 "application/x-mswinurl", "application/x-mimearchive"};

// Holds a comment line, an Added association for http, an http default listing two applications,
// another type's default and a Removed group. After a release the file must come back as exactly
// these bytes.
const QByteArray kMimeApps =
    "# kept by the desktop\n"
    "[Added Associations]\n"
    "x-scheme-handler/http=other.desktop;\n"
    "\n"
    "[Default Applications]\n"
    "image/png=viewer.desktop;\n"
    "x-scheme-handler/http=other.desktop;morvane-old.desktop;\n"
    "\n"
    "[Removed Associations]\n"
    "text/plain=editor.desktop;\n";

// Writes under the classes root are expected to make or release morvane.desktop as the default for
// the web types. other.desktop is created so xdg-mime can resolve the restored http default.
class ShellStandInTest : public RegistryTest {
protected:
    void SetUp() override
    {
        RegistryTest::SetUp();
        writeFile(mimeAppsPath(), kMimeApps);
        writeFile(path("data/applications/other.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Other\nExec=/bin/true %u\n");
    }

    QString mimeAppsPath() const { return path("config/mimeapps.list"); }
    QString entryPath() const { return path("data/applications/morvane.desktop"); }

    // Creates a program file through writeScript with an empty script body; the returned path is
    // the program that commands name.
    QString makeProgram(const QString& relative) const { return writeScript(path(relative), ""); }

    static void pointAllClassesAt(const std::string& verb, const std::string& command)
    {
        for (const char* webClass : kWebClasses) {
            const std::string shell = std::string(webClass) + "\\shell\\";
            if (!command.empty()) {
                ASSERT_TRUE(WriteRegistryText(kClassesRoot, shell + verb + "\\command\\", command));
            }
            ASSERT_TRUE(WriteRegistryText(kClassesRoot, shell, verb));
        }
    }

    // Gives the text after "Exec=" on the first such line of morvane.desktop, or an empty string
    // if there is none.
    QString execLine() const
    {
        for (const QByteArray& line : readFile(entryPath()).split('\n'))
            if (line.startsWith("Exec="))
                return QString::fromUtf8(line.mid(5));
        return {};
    }

};

TEST_F(ShellStandInTest, NamingAProgramMakesItTheDefaultAndOpenGivesTheTypesBack)
{
    const QString program = makeProgram("bin/morvane");
    // The command uses a Windows-style backslash before the program name and %1. The entry's Exec
    // gets the absolute path and %u.
    pointAllClassesAt("e", QFileInfo(program).absolutePath().toStdString() + "\\morvane %1");

    // Each web type now has morvane.desktop alone as its default; http's two old defaults are
    // replaced. The comment, Added Associations, the other default and Removed Associations are
    // untouched.
    const QByteArray taken = readFile(mimeAppsPath());
    for (const char* type : kWebTypes)
        EXPECT_TRUE(taken.contains(QByteArray(type) + "=morvane.desktop;\n")) << type;
    EXPECT_TRUE(
        taken.startsWith("# kept by the desktop\n[Added Associations]\n"
                         "x-scheme-handler/http=other.desktop;\n\n[Default Applications]\n"
                         "image/png=viewer.desktop;\nx-scheme-handler/http=morvane.desktop;\n"));
    EXPECT_TRUE(taken.endsWith("\n\n[Removed Associations]\ntext/plain=editor.desktop;\n"));
    EXPECT_EQ(readFile(entryPath()), "[Desktop Entry]\nType=Application\nName=Morvane\nExec=" + program.toUtf8() +
                                         " %u\nMimeType=text/html;x-scheme-handler/http;x-scheme-handler/https;"
                                         "application/x-mswinurl;application/x-mimearchive;\nTerminal=false\n"
                                         "Categories=Network;WebBrowser;\n");
    // xdgMimeDefault gives nothing when xdg-mime is unavailable, so this check only runs where it
    // exists.
    if (const auto answer = xdgMimeDefault("x-scheme-handler/http")) {
        EXPECT_EQ(*answer, "morvane.desktop");
    }

    // Releasing restores mimeapps.list byte for byte and removes the entry.
    pointAllClassesAt("open", "");
    EXPECT_EQ(readFile(mimeAppsPath()), kMimeApps);
    EXPECT_FALSE(QFileInfo::exists(entryPath()));
    const auto answer = xdgMimeDefault("x-scheme-handler/http");
    if (!answer)
        GTEST_SKIP() << "xdg-mime is not installed";
    EXPECT_EQ(*answer, "other.desktop");
}

TEST_F(ShellStandInTest, EveryWrittenFileReplacesALinkInItsPlace)
{
    const QString program = makeProgram("bin/morvane");
    const QStringList written = {storePath("HKEY_CLASSES_ROOT"),
                                 storePath(),
                                 mimeAppsPath(),
                                 entryPath(),
                                 path("config/morvane/default-apps-before.txt"),
                                 path("program/setup.ini"),
                                 path("data/morvane/drive-c/qvtemp.txt")};
    QFile::remove(mimeAppsPath());
    for (int i = 0; i < written.size(); ++i) {
        writeFile(path("elsewhere/%1").arg(i), "not ours\n");
        QDir().mkpath(QFileInfo(written[i]).absolutePath());
        ASSERT_TRUE(QFile::link(path("elsewhere/%1").arg(i), written[i])) << written[i].toStdString();
    }

    pointAllClassesAt("e", QFileInfo(program).absolutePath().toStdString() + "\\morvane %1");
    ASSERT_TRUE(WriteRegistryText(kCurrentUser, "Key\\v", "1"));
    ASSERT_TRUE(WriteFile(path("program/setup.ini").toStdString(), {'y'}));
    ASSERT_TRUE(WriteFile("c:\\qvtemp.txt", {'s'}));

    for (int i = 0; i < written.size(); ++i) {
        SCOPED_TRACE(written[i].toStdString());
        EXPECT_FALSE(QFileInfo(written[i]).isSymLink());
        EXPECT_NE(readFile(written[i]), "<missing>");
        EXPECT_EQ(readFile(path("elsewhere/%1").arg(i)), "not ours\n");
    }
}

// Setting the default verb without its command changes nothing, and a command under another verb
// changes nothing. Once the default verb has a command, with the verb's case ignored, https is
// taken. A command naming a program that does not exist is stored but the write reports false, and
// https is released again so the list returns to kMimeApps.
TEST_F(ShellStandInTest, FollowsTheCommandOfTheDefaultVerbOnly)
{
    const QString program = makeProgram("bin/morvane");
    const std::string folder = QFileInfo(program).absolutePath().toStdString();
    ASSERT_TRUE(WriteRegistryText(kClassesRoot, "https\\shell\\", "e"));
    EXPECT_EQ(readFile(mimeAppsPath()), kMimeApps) << "verb without a command";

    ASSERT_TRUE(WriteRegistryText(kClassesRoot, "HTTPS\\Shell\\print\\command\\", folder + "\\morvane %1"));
    EXPECT_EQ(readFile(mimeAppsPath()), kMimeApps) << "command of another verb";

    ASSERT_TRUE(WriteRegistryText(kClassesRoot, "HTTPS\\Shell\\E\\command\\", folder + "\\morvane %1"));
    EXPECT_TRUE(readFile(mimeAppsPath()).contains("\nx-scheme-handler/https=morvane.desktop;\n"));

    // Stored, but not followed: the desktop cannot start what it names.
    EXPECT_FALSE(WriteRegistryText(kClassesRoot, "https\\shell\\E\\command\\", folder + "\\missing %1"));
    EXPECT_EQ(ReadRegistryText(kClassesRoot, "https\\shell\\e\\command\\"), folder + "\\missing %1");
    EXPECT_EQ(readFile(mimeAppsPath()), kMimeApps) << "command naming no program";
}

// A missing mimeapps.list is created holding only the Default Applications group. A release
// removes the line but leaves the group header.
TEST_F(ShellStandInTest, CreatesAMissingMimeAppsListAndKeepsItsGroupOnRelease)
{
    QFile::remove(mimeAppsPath());
    const QString program = makeProgram("bin/morvane");
    const std::string command = QFileInfo(program).absolutePath().toStdString() + "\\morvane %1";
    ASSERT_TRUE(WriteRegistryText(kClassesRoot, "htmlfile\\shell\\e\\command\\", command));
    ASSERT_TRUE(WriteRegistryText(kClassesRoot, "htmlfile\\shell\\", "e"));
    EXPECT_EQ(readFile(mimeAppsPath()), "[Default Applications]\ntext/html=morvane.desktop;\n");

    ASSERT_TRUE(WriteRegistryText(kClassesRoot, "htmlfile\\shell\\", "open"));
    EXPECT_EQ(readFile(mimeAppsPath()), "[Default Applications]\n");
}

// The unquoted command "…/my apps/bin\\morvane -new %1" could end its program at the blank. "…/my"
// exists as a program too, but the longest existing prefix wins. Exec quotes that path because of
// its blank, keeps -new and turns %1 into %u.
TEST_F(ShellStandInTest, UnquotedProgramWithBlanksResolvesToTheLongestExistingPrefix)
{
    makeProgram("my");  // what a shortest-prefix reading would wrongly pick
    const QString program = makeProgram("my apps/bin/morvane");
    const std::string command = path("my apps/bin").toStdString() + "\\morvane -new %1";
    ASSERT_TRUE(WriteRegistryText(kClassesRoot, "http\\shell\\e\\command\\", command));
    ASSERT_TRUE(WriteRegistryText(kClassesRoot, "http\\shell\\", "e"));

    EXPECT_EQ(execLine(), "\"" + program + "\" -new %u");
}

// The program path gets a backslash before each of $ " ` for the command line, and each % is
// doubled. Then the entry file's string escapes double every backslash, giving two before each
// such character. The cases show that a quoted path with forward slashes and a quoted "%1" give
// the same Exec. Blanks around the command are dropped. A literal % is doubled and %L becomes %u.
// A backslash in an argument is quoted and ends up as four. An unclosed quote, a missing program,
// a bare folder and an empty command give no Exec.
TEST_F(ShellStandInTest, ExecLinesFollowTheDesktopEntryQuotingRules)
{
    const QString plain = makeProgram("bin/morvane");
    const QString odd = makeProgram("odd $dir/a\"b`%");
    const std::string folder = QFileInfo(plain).absolutePath().toStdString();
    // Quoted for the command line ($ " ` \ escaped), % doubled, and then every
    // backslash doubled again by the entry file's own string escapes.
    const QString oddQuoted =
        QString(odd).replace("$", "\\\\$").replace("\"", "\\\\\"").replace("`", "\\\\`").replace("%", "%%");
    const struct {
        std::string command;
        std::optional<QString> exec;
    } cases[] = {
        {folder + "\\morvane %1", plain + " %u"},
        {"\"" + folder + "/morvane\" \"%1\"", plain + " %u"},
        {"  " + folder + "\\morvane  ", plain + " %u"},
        {folder + "\\morvane -x \"a b\" 50% %L", plain + " -x \"a b\" 50%% %u"},
        {folder + "\\morvane a\\b", plain + " \"a\\\\\\\\b\" %u"},
        {odd.toStdString() + " %1", "\"" + oddQuoted + "\" %u"},
        {"\"" + folder + "\\absent", std::nullopt},
        {folder + "\\absent %1", std::nullopt},
        {folder, std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(desktop_defaults::execLineFor(c.command), c.exec) << c.command;
}

}  // namespace
