// Starting programs from Windows command lines, downloading, and the text
// viewer's choice of encoding.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QStyle>
#include <QFile>
#include <QHash>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "support/files.h"
#include "platform/testing.h"
#include "platform/network.h"
#include "platform/qt/system/paths.h"
#include "platform/processes.h"
#include "platform/command_line.h"
#include "platform/qt/system/program_call.h"
#include "platform/qt/storage/text_decoding.h"

namespace {

using program_call::ProgramKind;

// Every file the program touches goes to a folder of the test's own.
class IsolatedFolders : public ::testing::Test {
protected:
    // Config and data directories are pointed into the test's temporary folder, so files the
    // program writes there vanish with the fixture.
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home_.filePath(QStringLiteral("config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home_.filePath(QStringLiteral("data"))));
    }
    // RunProgram tests set the program directory, so it is reset here to keep it from reaching
    // later tests.
    void TearDown() override { testing_hooks::setProgramDirectory(""); }

    QString folder() const { return home_.path(); }

private:
    QTemporaryDir home_;
};

// --- Reading command lines -------------------------------------------------

using CommandLineTest = IsolatedFolders;

// Blanks and tabs separate arguments. A quoted part joins the text right after it, so "b c"d gives
// "b cd"; "" gives an empty argument; backslashes stay literal; and a line of blanks gives no
// arguments.
TEST_F(CommandLineTest, SplitsOnBlanksAndGroupsQuotes)
{
    using Parts = std::vector<std::string>;
    EXPECT_EQ(command_line::splitArguments("a  \"b c\"d \"\"\tlast"), Parts({"a", "b cd", "", "last"}));
    EXPECT_EQ(command_line::splitArguments("c:\\dir\\x.exe"), Parts({"c:\\dir\\x.exe"}));
    EXPECT_TRUE(command_line::splitArguments("   ").empty());
}

// Notepad lines map to the notepad helper in bin, with the file passed through paths::localPath;
// control with inetcpl.cpl maps to the inetcpl helper with no arguments, whatever the case or
// trailing ",,4". Any other program runs as given, and an empty or blank line is kNone.
TEST_F(CommandLineTest, RecognisesTheProgramsWithStandIns)
{
    const QString bin = QStringLiteral("/opt/morvane/bin");
    const QString notepad = bin + "/morvane-notepad";
    const QString inetcpl = bin + "/morvane-inetcpl";
    struct Case {
        const char* commandLine;
        ProgramKind kind;
        QString program;
        QStringList arguments;
    };
    // clang-format off
    const Case cases[] = {
        {"notepad.exe c:\\qvtemp.txt", ProgramKind::kNotepad, notepad, {paths::localPath("c:\\qvtemp.txt")}},
        {"NOTEPAD.EXE c:\\x.txt", ProgramKind::kNotepad, notepad, {paths::localPath("c:\\x.txt")}},
        {"notepad", ProgramKind::kNotepad, notepad, {}},
        {"\"C:\\a b\\notepad.exe\" c:\\f.txt", ProgramKind::kNotepad, notepad, {paths::localPath("c:\\f.txt")}},
        // Notepad takes the rest of the line as one file name.
        {"notepad.exe c:\\my notes.txt", ProgramKind::kNotepad, notepad, {paths::localPath("c:\\my notes.txt")}},
        {"C:\\Windows\\system32\\control.exe inetcpl.cpl", ProgramKind::kInternetOptions, inetcpl, {}},
        {"control INETCPL.CPL,,4", ProgramKind::kInternetOptions, inetcpl, {}},
        // What SystemFolderPath gives when the program lives under a folder with a blank.
        {"/home/a b/bin\\control.exe inetcpl.cpl", ProgramKind::kInternetOptions, inetcpl, {}},
        {"control.exe main.cpl", ProgramKind::kOther, "control.exe", {"main.cpl"}},
        {"c:\\tools\\viewer.exe \"a b\" c",
         ProgramKind::kOther,
         paths::localPath("c:\\tools\\viewer.exe"),
         {"a b", "c"}},
        {"/usr/bin/env notepad.exe", ProgramKind::kOther, "/usr/bin/env", {"notepad.exe"}},
        {"", ProgramKind::kNone, {}, {}},
        {"  ", ProgramKind::kNone, {}, {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine);
        // The bin folder is passed in, so helper paths are checked without the folder existing.
        const program_call::ProgramCall call = program_call::interpret(c.commandLine, bin);
        EXPECT_EQ(call.kind, c.kind);
        EXPECT_EQ(call.program, c.program);
        EXPECT_EQ(call.arguments, c.arguments);
    }
}

// --- Starting programs ------------------------------------------------------

class RunProgramTest : public IsolatedFolders {
protected:
    // A stand-in for one of the browser's helper programs that records its
    // arguments in <name>.args beside itself.
    void addRecordingProgram(const QString& name)
    {
        // The arguments go to a temporary file that is then renamed, so the .args file appears
        // only once it is complete and a test waiting for it never reads half a write.
        writeScript(folder() + "/bin/" + name,
                    "printf '%s' \"$*\" > \"$0.args.tmp\"\n"
                    "mv \"$0.args.tmp\" \"$0.args\"\n");
        testing_hooks::setProgramDirectory((folder() + "/bin").toStdString());
    }
    QByteArray recordedArguments(const QString& name) const
    {
        QFile file(folder() + "/bin/" + name + ".args");
        // "<not run>" tells a program that never ran apart from one run with no arguments, which
        // records an empty file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<not run>");
    }
};

// With an empty program directory, every line is expected to fail, waiting or not, including the
// two lines that name helper programs.
TEST_F(RunProgramTest, MissingProgramsAreRefusedQuietly)
{
    testing_hooks::setProgramDirectory((folder() + "/empty").toStdString());
    for (const char* commandLine : {"c:\\nowhere\\missing.exe x", "no-such-program-for-morvane", "",
                                    "notepad.exe c:\\qvtemp.txt", "control.exe inetcpl.cpl"}) {
        SCOPED_TRACE(commandLine);
        EXPECT_FALSE(RunProgram(commandLine, true));
        EXPECT_FALSE(RunProgram(commandLine, false));
    }
}

TEST_F(RunProgramTest, WaitingReturnsOnlyOnceTheProgramHasEnded)
{
    const QString marker = folder() + "/ended";
    // The marker is written only after the sleep, so finding it right after RunProgram returns
    // shows that RunProgram waited.
    const std::string commandLine = "/bin/sh -c \"sleep 0.2; echo done > " + marker.toStdString() + "\"";
    EXPECT_TRUE(RunProgram(commandLine, true));
    EXPECT_TRUE(QFile::exists(marker));
}

TEST_F(RunProgramTest, NotepadGetsTheLocalPathOfItsFile)
{
    addRecordingProgram("morvane-notepad");
    EXPECT_TRUE(RunProgram("notepad.exe c:\\qvtemp.txt", true));
    EXPECT_EQ(recordedArguments("morvane-notepad"), paths::localPath("c:\\qvtemp.txt").toUtf8());
}

TEST_F(RunProgramTest, TheSystemFolderHoldsTheInternetOptionsPanel)
{
    addRecordingProgram("morvane-inetcpl");
    // The result ends in a backslash joined to the POSIX folder, so appending "control.exe
    // inetcpl.cpl" makes a Windows-style line that must still run the panel.
    EXPECT_EQ(SystemFolderPath(10), (folder() + "/bin\\").toStdString());
    EXPECT_TRUE(RunProgram(SystemFolderPath(10) + "control.exe inetcpl.cpl", true));
    // An empty recording shows the panel received no arguments.
    EXPECT_EQ(recordedArguments("morvane-inetcpl"), QByteArray());
}

TEST_F(RunProgramTest, WithoutWaitingTheProgramRunsOnItsOwn)
{
    addRecordingProgram("morvane-notepad");
    EXPECT_TRUE(RunProgram("notepad.exe c:\\page.txt", false));
    // Without waiting, RunProgram returns at once, and QTRY polls for up to 20 s until the script
    // has written its file.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(folder() + "/bin/morvane-notepad.args"), 20000);
    EXPECT_EQ(recordedArguments("morvane-notepad"), paths::localPath("c:\\page.txt").toUtf8());
}

// --- Downloading --------------------------------------------------------------

// A web server on 127.0.0.1 that answers each request from a table of canned
// responses by path; a path missing from the table gets no answer at all.
class CannedServer : public QObject {
public:
    // The server listens on a free local port; url reads back whichever port was chosen.
    CannedServer()
    {
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, &CannedServer::accept);
    }
    // A second answer for the same path replaces the first.
    void answer(const QByteArray& path, const QByteArray& response) { responses_[path] = response; }
    // After the headers, sends one byte of body at a time, slowly.
    void trickle(const QByteArray& path) { trickled_ = path; }
    // After the headers, sends a body without end as fast as it is taken:
    // "0123456789" over and over.
    void stream(const QByteArray& path) { streamed_ = path; }
    std::string url(const char* path) const
    {
        return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + path;
    }

private:
    void accept()
    {
        // Every pending connection is taken on each signal, and each socket's readyRead goes to
        // serve.
        while (QTcpSocket* socket = server_.nextPendingConnection())
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
    }
    void serve(QTcpSocket* socket)
    {
        // Bytes accumulate per socket until a blank line ends the headers, so a request split
        // across reads is served once, when complete.
        QByteArray& pending = pending_[socket];
        pending += socket->readAll();
        qsizetype end;
        while ((end = pending.indexOf("\r\n\r\n")) >= 0) {
            // The path is the second space-separated word: "GET /page HTTP/1.1" gives "/page".
            const QByteArray path = pending.left(end).split(' ').value(1);
            // Removing the request and its four-byte terminator lets a second request on the same
            // connection be parsed next.
            pending.remove(0, end + 4);
            // Trickled and streamed paths take precedence over the table. An unknown path gets
            // nothing written, so the client waits; that is how "/silent" times out.
            if (path == trickled_)
                startTrickle(socket);
            else if (path == streamed_)
                startStream(socket);
            else if (responses_.contains(path))
                socket->write(responses_.value(path));
        }
    }
    void startTrickle(QTcpSocket* socket)
    {
        // It announces 1000 bytes but sends one "x" every 200 ms, so with a 1.5 s timeout only
        // about seven bytes arrive. The timer is parented to the socket and goes away with it.
        socket->write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n");
        auto* timer = new QTimer(socket);
        connect(timer, &QTimer::timeout, socket, [socket] { socket->write("x"); });
        timer->start(200);
    }

    void startStream(QTcpSocket* socket)
    {
        // Without a length the body lasts until the connection closes.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n");
        // Each chunk is 65540 bytes, ten digits repeated 6554 times.
        const QByteArray chunk = QByteArray("0123456789").repeated(6554);
        const auto more = [socket, chunk] {
            // Writes chunks until at least four are buffered and tops up after each write, so the
            // body comes as fast as the client reads it while the buffer stays bounded.
            while (socket->bytesToWrite() < 4 * chunk.size())
                socket->write(chunk);
        };
        connect(socket, &QTcpSocket::bytesWritten, socket, more);
        more();
    }

    QTcpServer server_;
    QHash<QByteArray, QByteArray> responses_;
    // Unparsed request bytes, kept per socket.
    QHash<QTcpSocket*, QByteArray> pending_;
    QByteArray trickled_, streamed_;
};

// For example, the body "it broke" gives "Content-Length: 8". Extra headers must each end in
// "\r\n", because only one more "\r\n" follows them before the body.
QByteArray httpResponse(const QByteArray& status, const QByteArray& body, const QByteArray& headers = {})
{
    return "HTTP/1.1 " + status +
           "\r\nContent-Type: application/octet-stream\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" +
           headers + "\r\n" + body;
}

// Converts to Bytes so the result can be compared with Download::bytes.
Bytes bytesOf(const QByteArray& data) { return Bytes(data.begin(), data.end()); }

class DownloadTest : public IsolatedFolders {
protected:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        // A 1.5 s timeout keeps the time-out cases short.
        qputenv("MORVANE_DOWNLOAD_TIMEOUT_MS", "1500");
    }
    void TearDown() override
    {
        // Unset so the short timeout does not reach other tests.
        qunsetenv("MORVANE_DOWNLOAD_TIMEOUT_MS");
        IsolatedFolders::TearDown();
    }
    CannedServer server;
};

// The whole answer, with how the download ended.
void expectDownload(const std::string& address, DownloadEnd end, const QByteArray& bytes)
{
    SCOPED_TRACE(address);
    const Download download = DownloadUrl(address);
    EXPECT_EQ(download.end, end);
    // Sizes are compared first, so a length mismatch is reported as numbers before the
    // byte-by-byte check.
    EXPECT_EQ(download.bytes.size(), std::size_t(bytes.size()));
    EXPECT_TRUE(download.bytes == bytesOf(bytes)) << "the bytes differ";
}

TEST_F(DownloadTest, GivesTheBytesOfAnyCompleteAnswer)
{
    // The explicit length of 15 keeps the embedded NUL from ending the data early.
    const QByteArray binary("<p>\0\xff\xfe\r\n\xe4\xb8\xad</p>", 15);
    server.answer("/page", httpResponse("200 OK", binary));
    server.answer("/missing", httpResponse("404 Not Found", "no such page"));
    server.answer("/broken", httpResponse("500 Internal Server Error", "it broke"));
    server.answer("/moved", httpResponse("302 Found", "", "Location: /page\r\n"));
    server.answer("/empty", httpResponse("200 OK", ""));
    expectDownload(server.url("/page"), DownloadEnd::Complete, binary);
    // Error statuses still count as complete answers with their bodies, and the redirect is
    // followed to "/page"'s bytes.
    expectDownload(server.url("/missing"), DownloadEnd::Complete, "no such page");
    expectDownload(server.url("/broken"), DownloadEnd::Complete, "it broke");
    expectDownload(server.url("/moved"), DownloadEnd::Complete, binary);
    expectDownload(server.url("/empty"), DownloadEnd::Complete, "");
}

TEST_F(DownloadTest, StopsAtTheSizeLimitWithTheFirstBytes)
{
    const qsizetype limit = qsizetype(kDownloadLimit);
    // Each unit is 15 bytes, so limit/15+1 copies give at least limit+1 bytes to cut from.
    const QByteArray larger = QByteArray("<p>abcdefghij\r\n").repeated(limit / 15 + 1) + "tail";
    server.answer("/exact", httpResponse("200 OK", larger.left(limit)));
    server.answer("/larger", httpResponse("200 OK", larger.left(limit + 1)));
    server.stream("/endless");
    // Raising the timeout to 60 s makes these large transfers end on the size limit rather than on
    // the clock.
    qputenv("MORVANE_DOWNLOAD_TIMEOUT_MS", "60000");
    expectDownload(server.url("/exact"), DownloadEnd::Complete, larger.left(limit));
    expectDownload(server.url("/larger"), DownloadEnd::SizeLimit, larger.left(limit));
    expectDownload(server.url("/endless"), DownloadEnd::SizeLimit,
                   QByteArray("0123456789").repeated(limit / 10 + 1).left(limit));
}

TEST_F(DownloadTest, TimeOutKeepsWhatCameBefore)
{
    server.trickle("/slow");
    const Download slow = DownloadUrl(server.url("/slow"));
    EXPECT_EQ(slow.end, DownloadEnd::TimedOut) << "the whole fetch is bounded";
    EXPECT_FALSE(slow.bytes.empty());
    // Whatever trickled in before the timeout is kept, and it is all 'x'.
    EXPECT_EQ(slow.bytes, Bytes(slow.bytes.size(), 'x'));
    expectDownload(server.url("/silent"), DownloadEnd::TimedOut, "");
}

TEST_F(DownloadTest, GivesNothingWithoutACompleteAnswer)
{
    // A redirect to itself, a refused connection, and a connection that closes after 10 of 100
    // announced bytes must each end Failed with no bytes, not even partial ones.
    server.answer("/loop", httpResponse("302 Found", "", "Location: /loop\r\n"));
    expectDownload(server.url("/loop"), DownloadEnd::Failed, "");

    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const std::string refused = "http://127.0.0.1:" + std::to_string(closed.serverPort()) + "/";
    // Closing after learning the port leaves nothing listening there, so the connection is
    // refused.
    closed.close();
    expectDownload(refused, DownloadEnd::Failed, "");

    QTcpServer hangingUp;
    ASSERT_TRUE(hangingUp.listen(QHostAddress::LocalHost));
    QObject::connect(&hangingUp, &QTcpServer::newConnection, &hangingUp, [&hangingUp] {
        QTcpSocket* socket = hangingUp.nextPendingConnection();
        socket->write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly ten b");
        socket->disconnectFromHost();
    });
    expectDownload("http://127.0.0.1:" + std::to_string(hangingUp.serverPort()) + "/", DownloadEnd::Failed, "");
}

// Local files are read byte for byte through a file URL, a plain path, or a drive path mapped by
// paths::localPath; a missing file and a folder fail.
TEST_F(DownloadTest, ReadsLocalFiles)
{
    const QByteArray content = QByteArray("line one\r\n\xd6\xd0") + '\0' + "end";
    const QString file = writeFile(folder() + "/page source.html", content);
    const QString driveFile = writeFile(paths::localPath("c:\\qvtemp.txt"), "drive c");
    expectDownload(QUrl::fromLocalFile(file).toString().toStdString(), DownloadEnd::Complete, content);
    expectDownload(file.toStdString(), DownloadEnd::Complete, content);
    expectDownload("c:\\qvtemp.txt", DownloadEnd::Complete, "drive c");
    expectDownload("file://" + folder().toStdString() + "/absent.html", DownloadEnd::Failed, "");
    expectDownload(folder().toStdString(), DownloadEnd::Failed, "");  // a folder is no file
}

TEST_F(DownloadTest, GivesNothingForAddressesWithoutContent)
{
    // Blank text, about:blank in any case, other schemes, and text with a blank all give Failed
    // with no bytes.
    for (const char* address :
         {"", "  ", "about:blank", "ABOUT:BLANK", "ftp://127.0.0.1/x", "mailto:a@b.c", "no address"})
        expectDownload(address, DownloadEnd::Failed, "");
}

// --- The text viewer's decoding ---------------------------------------------

TEST(TextDecoding, PrefersUtf8AndFallsBackToGb18030)
{
    // Valid UTF-8 is decoded as UTF-8, with a leading byte-order mark dropped. Otherwise GB18030
    // is used, and the GB18030 case is expected to give the same text as the UTF-8 case.
    struct Case {
        const char* name;
        QByteArray bytes;
        QString text;
    };
    // clang-format off
    const Case cases[] = {
        {"empty", "", ""},
        {"ascii", "plain text\r\n", "plain text\r\n"},
        {"utf-8", "中文网页 <b>", QStringLiteral("中文网页 <b>")},
        {"utf-8 with byte-order mark",
         "\xef\xbb\xbf"
         "abc",
         "abc"},
        {"gb18030", "\xd6\xd0\xce\xc4\xcd\xf8\xd2\xb3 <b>", QStringLiteral("中文网页 <b>")},
        {"gb18030 four-byte", "\x81\x30\x81\x30", QStringLiteral("\u0080")},
        // Valid GB18030 but a UTF-8 character cut off at the end.
        {"cut utf-8", "ok \xe4\xb8", QStringLiteral("ok 涓")},
        // Valid in neither: a character cut off at the end shows as one
        // replacement character, as a bad byte elsewhere does.
        {"cut at the end", "ok \xef", QStringLiteral("ok \uFFFD")},
        {"cut four-byte", "ok \x81\x30", QStringLiteral("ok \uFFFD0")},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text_decoding::decodeText(c.bytes), c.text);
    }
}

TEST(TextDecoding, BytesValidInNeitherEncodingKeepTheRest)
{
    // An invalid byte pair between plain words leaves the text on both sides intact and puts at
    // least one replacement character in its place.
    const QString text = text_decoding::decodeText(QByteArray("abc \xff\x80 def"));
    EXPECT_TRUE(text.startsWith("abc ")) << text.toStdString();
    EXPECT_TRUE(text.endsWith(" def")) << text.toStdString();
    EXPECT_TRUE(text.contains(QChar::ReplacementCharacter)) << text.toStdString();
}

// What the program and Qt make of a command line, as a started program
// reports it: "argument X" for each argument the program reads, "qt X" for
// each one Qt kept, then the layout direction and the style.
std::string shownArguments(const QStringList& arguments)
{
    QProcess process;
    // The helper is built beside the test binary; the test waits up to 60 s for it and returns
    // what it printed.
    process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/morvane_show_arguments"), arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << process.errorString().toStdString();
    return process.readAllStandardOutput().toStdString();
}

// Qt's options, the engine's flags and odd texts reach the program unchanged,
// and none of them changes how Qt runs or reaches the engine.
TEST(CommandLineArguments, ComeAsGivenAndChangeNothingInQt)
{
    // clang-format off
    const QStringList cases[] = {
        {},
        {"page.html"},
        {"-style", "x"},
        {"-reverse", "page.html"},
        {"-platform", "xcb", "-display", ":99"},
        {"--remote-debugging-port=9222"},
        {"--webEngineArgs", "--remote-debugging-port=9222"},
        {"中文 地址.html", "", "-qwindowtitle", "t"},
    };
    // clang-format on
    const QString style = QStringLiteral("style ") + QApplication::style()->name();
    // The expected output has one "argument" line for each given argument in order, empty and
    // option-like ones included, and no "qt" line. It ends with "direction ltr" and the test's own
    // style, so neither -reverse nor -style changes anything.
    for (const QStringList& given : cases) {
        QString expected;
        for (const QString& argument : given)
            expected += QStringLiteral("argument ") + argument + u'\n';
        expected += QStringLiteral("direction ltr\n") + style + u'\n';
        EXPECT_EQ(shownArguments(given), expected.toStdString());
    }
}

}  // namespace
