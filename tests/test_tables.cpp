// The table service on real files in a program directory of the test's own:
// the operations and the search rule, the conditions, the popular address
// list, missing, damaged and unwritable files, two instances at once, and
// commits that survive the writer being killed at any instant.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/globals.h"
#include "favourites/handlers.h"
#include "favourites/store.h"
#include "platform/qt/storage/table_file.h"
#include "platform/qt/widgets/elements.h"
#include "platform/qt/widgets/tree_box.h"
#include "platform/tables.h"
#include "platform/testing.h"
#include "platform/tree_box.h"
#include "platform/windows.h"
#include "resources/favourites_window.h"
#include "support/favourites_support.h"
#include "support/test_support.h"

namespace {

using Favourite = StoredFavourite;

// One message box as the responder saw it, kept so a test can check how many messages appeared and
// which paths or phrases they named.
struct Shown {
    std::string text, title;
};

// Returns the whole file, or an empty array when it cannot be opened. A missing file and an empty
// one therefore compare equal. Tests compare these bytes before and after an operation to show
// that the file was left exactly as it was.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs SQL on a file directly, as another program editing it would.
void runSql(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    // The default open flags create a missing file. The hand-made database later in these tests
    // relies on this after its file is removed.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    // The message is copied before sqlite3_free releases it, so the assertion after the close can
    // still print it.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    // The result is checked only after the close, so a failing statement still releases the
    // connection before the assertion returns.
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// The number of favourites in the file as another program reads it, never
// creating it: "0" for an empty table, else what went wrong.
std::string favouritesCount(const QString& path)
{
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    // A read-only open without the create flag never makes a missing file. A missing file yields
    // "cannot open" instead of an empty database that would read as "0".
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        // When the table is absent, the result is SQLite's own error text rather than a count, so
        // a test comparing with "0" fails with that text shown.
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM 收藏库", -1, &statement, nullptr) != SQLITE_OK)
            result = sqlite3_errmsg(db);
        else if (sqlite3_step(statement) == SQLITE_ROW)
            result = std::to_string(sqlite3_column_int64(statement, 0));
        // sqlite3_finalize on a null statement does nothing, so this also holds when the prepare
        // failed.
        sqlite3_finalize(statement);
    }
    // sqlite3_close accepts a null handle and must also release a handle that a failed open
    // returned, so it runs on every path.
    sqlite3_close(db);
    return result;
}

std::string integrityCheck(const QString& path)
{
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return result;
}

// Each test gets a temporary folder of its own as the program directory. Every message box is
// answered OK at once and recorded in shown, so a test can assert that nothing was said or exactly
// what was said.
class TableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        // Table paths such as FavouritesTablePath resolve in this folder, which is where
        // favouritesFile() and file() look.
        testing_hooks::setProgramDirectory(dir_.path().toStdString());
        testing_hooks::setMessageBoxResponder([this](const std::string& text, int, const std::string& title) {
            shown.push_back({text, title});
            return int(kAnswerOk);
        });
    }
    void TearDown() override
    {
        // The favourites table is closed in case a failing assertion left it open. The hooks are
        // reset and editKey is cleared, so no state reaches the next test.
        CloseTable(kFavouritesAlias);
        testing_hooks::setMessageBoxResponder({});
        testing_hooks::setProgramDirectory("");
        editKey.clear();
    }

    // A path inside the test folder. Names such as "ml.edb" or "other.edb" are placed beside
    // sc.edb.
    QString file(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }
    QString favouritesFile() const { return file("sc.edb"); }

    static void add(const std::vector<Favourite>& favourites) { appendFavourites(favourites); }
    // Reads the four fields of the current record. The count stays a FieldValue, so its kind
    // (integer, real, text or none) is compared too: kMail's 12.0 is not equal to an integer 12.
    static Favourite current()
    {
        return {FieldText(ReadField(field::目录名)), FieldText(ReadField(field::网页名)), FieldText(ReadField(field::网址)),
                ReadField(field::热度)};
    }
    // Every favourite, in table order, as a fresh open sees them.
    static std::vector<Favourite> stored()
    {
        std::vector<Favourite> all;
        // A fresh open after any earlier close, so the result is what reached the file, not what
        // an open table holds in memory.
        OpenTable(FavouritesTablePath(), kFavouritesLayout);
        for (int i = 0, count = RecordCount(); i < count; ++i) {
            all.push_back(current());
            NextRecord();
        }
        CloseTable(kFavouritesAlias);
        return all;
    }
    // The names of the favourites that a search with the condition selects.
    static std::vector<std::string> selectedNames(Condition condition)
    {
        std::vector<std::string> names;
        OpenTable(FavouritesTablePath(), kFavouritesLayout);
        // A failed search leaves the list empty. After a successful one, RecordCount is the size
        // of the selection, and NextRecord walks only the selected records.
        if (FindRecord(condition))
            for (int i = 0, count = RecordCount(); i < count; ++i) {
                names.push_back(FieldText(ReadField(field::网页名)));
                NextRecord();
            }
        CloseTable(kFavouritesAlias);
        return names;
    }

    // Runs the second process of these tests; its messages come back as lines.
    struct Child {
        int exitCode = -1;
        QStringList messages;
    };
    // Runs table_writer with the test folder prepended as its first argument and waits up to two
    // minutes. It returns the exit code, or -1 when the process did not exit normally, and its
    // standard output as lines.
    Child runWriter(QStringList arguments, bool asOtherUser = false) const
    {
        QProcess process;
        QString program = writerPath();
        arguments.prepend(dir_.path());
        // The other user may not reach the build folder: the writer goes where anyone can.
        QTemporaryDir shared;
        // The shared folder lives until this function returns, so the copy exists for as long as
        // the process runs.
        if (asOtherUser) {
            const QString copy = shared.filePath("table_writer");
            // The folder is opened to 0755 so user 65534 can enter it and run the copy. A failed
            // copy returns a Child whose exitCode is -1, which the callers' checks for exit code 3
            // reject.
            if (!QFile::copy(program, copy) || chmod(QFile::encodeName(shared.path()).constData(), 0755) != 0)
                return {};
            program = copy;
            // The command becomes setpriv --reuid=65534 --regid=65534 --clear-groups <copy>
            // <folder> <arguments>. setpriv takes that user and group with no supplementary groups
            // and then runs the copy.
            arguments.prepend(program);
            arguments = QStringList{"--reuid=65534", "--regid=65534", "--clear-groups"} + arguments;
            program = QStringLiteral("setpriv");
        }
        process.start(program, arguments);
        process.waitForFinished(120000);
        Child child;
        child.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        // Each message the writer prints is one line. Blank lines are dropped, so a single message
        // gives a list of size one.
        child.messages = QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        return child;
    }
    static QString writerPath() { return QCoreApplication::applicationDirPath() + "/table_writer"; }
    // Starts the writer in the given mode and kills it 5 to 60 ms later, wherever it is.
    void killWriterAtRandomInstant(const QString& mode)
    {
        // The delay is drawn anew for each call, so across many calls the kill lands at scattered
        // points of the writer's work.
        QProcess writer;
        writer.start(writerPath(), {dir_.path(), mode});
        ASSERT_TRUE(writer.waitForStarted());
        QElapsedTimer timer;
        timer.start();
        // bounded(5, 60) gives a whole number of milliseconds from 5 up to 59. The loop below
        // polls every half millisecond until that time passes or the writer stops.
        const int delay = QRandomGenerator::global()->bounded(5, 60);
        while (timer.elapsed() < delay && writer.state() == QProcess::Running)
            usleep(500);
        // A writer that exited on its own before the kill fails the test here, with its output
        // printed, instead of being counted as a kill.
        ASSERT_EQ(writer.state(), QProcess::Running) << writer.readAllStandardOutput().toStdString();
        ::kill(pid_t(writer.processId()), SIGKILL);
        writer.waitForFinished();
        // SIGKILL cannot be caught, so the writer gets no chance to finish or tidy its commit.
        // CrashExit confirms that the kill, and not a normal exit, ended it.
        ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit);
    }

    // Messages recorded since SetUp or since a test last cleared the list.
    std::vector<Shown> shown;
    QTemporaryDir dir_;
};

// Sample favourites covering an integer count, a real count, an empty directory and a name ending
// in a space. Each must come back exactly as written.
const Favourite kNews{"新闻", "新华网", "http://www.xinhuanet.com/", std::int64_t(1)};
const Favourite kMail{"邮箱", "网易邮箱", "https://mail.163.com/", 12.0};
const Favourite kDocs{"", "Qt 文档 ", "https://doc.qt.io/", std::int64_t(25)};

// --- Files, records and commits ----------------------------------------------

TEST_F(TableTest, MissingFilesAreCreatedEmptySoTheFirstFavouriteIsKept)
{
    // Opening a missing favourites file succeeds with an empty table. A search on it finds
    // nothing, and the close leaves a real, sound database file behind.
    EXPECT_TRUE(OpenTable(FavouritesTablePath(), kFavouritesLayout));
    EXPECT_EQ(RecordCount(), 0);
    EXPECT_FALSE(FindRecord(MatchHeatAboveTen));
    CloseTable(kFavouritesAlias);
    EXPECT_TRUE(QFileInfo::exists(favouritesFile()));
    EXPECT_EQ(integrityCheck(favouritesFile()), "ok");

    add({kNews});
    EXPECT_EQ(stored(), std::vector<Favourite>{kNews});

    // The directories table follows the same rules. A field written on an open reads back on that
    // open, and the record is in the file after the close.
    OpenTable(DirectoriesTablePath(), kDirectoriesLayout);
    EXPECT_EQ(RecordCount(), 0);
    AppendRecord();
    WriteField(field::目录名称, std::string("新闻"));
    EXPECT_EQ(FieldText(ReadField(field::目录名称)), "新闻");
    CloseTable(kDirectoriesAlias);
    OpenTable(DirectoriesTablePath(), kDirectoriesLayout);
    EXPECT_EQ(RecordCount(), 1);
    // Fields numbered from 1 read the same values as the named fields.
    EXPECT_EQ(FieldText(ReadField(1)), "新闻");
    CloseTable(kDirectoriesAlias);
    EXPECT_TRUE(shown.empty());
}

TEST_F(TableTest, RecordsKeepTheirOrderTheirBytesAndTheKindOfTheirCount)
{
    // A name with bytes that are not valid UTF-8, and a count holding no value at all; both must
    // survive storage unchanged.
    const Favourite bytes{"目录", "Ab\xff\xfe", "", std::monostate{}};
    add({kNews, kMail});
    // A second append call adds after the first two, not over them.
    add({kDocs, bytes});

    EXPECT_EQ(stored(), (std::vector<Favourite>{kNews, kMail, kDocs, bytes}));
    OpenTable(FavouritesTablePath(), kFavouritesLayout);
    EXPECT_EQ(RecordCount(), 4);
    // The first record is current right after the open, its fields by number.
    EXPECT_EQ(ReadField(1), FieldValue(kNews.directory));
    EXPECT_EQ(ReadField(2), FieldValue(kNews.name));
    EXPECT_EQ(ReadField(3), FieldValue(kNews.address));
    CloseTable(kFavouritesAlias);
}

TEST_F(TableTest, ChangesReachTheFileWholeAtCloseAndNotBefore)
{
    add({kNews});
    // table_file::read reads the file on its own, apart from the open table. The test uses it to
    // see exactly what is on disk while the table stays open.
    const auto layout = table_file::Layout{"收藏库", {"目录名", "网页名", "网址", "热度"}};
    const std::string path = QFile::encodeName(favouritesFile()).toStdString();

    OpenTable(FavouritesTablePath(), kFavouritesLayout);
    AppendRecord();
    WriteField(field::网页名, kMail.name);
    FirstRecord();
    WriteField(field::热度, 2.0);
    // With the table still open, the file holds one record with its old count: neither the append
    // nor the write has reached it yet.
    EXPECT_EQ(table_file::read(path, layout).records.size(), 1u);
    // Row 0, column 3 is the count, counting columns from zero in this layout.
    EXPECT_EQ(table_file::read(path, layout).records.value(0, 3), FieldValue(std::int64_t(1)));
    CloseTable(kFavouritesAlias);

    // After the close, both changes are there at once, and the first count is now the real 2.0,
    // not the integer 1.
    const auto after = table_file::read(path, layout);
    ASSERT_EQ(after.records.size(), 2u);
    EXPECT_EQ(after.records.value(0, 3), FieldValue(2.0));
    EXPECT_EQ(after.records.value(1, 1), FieldValue(kMail.name));
}

// --- The search rule ------------------------------------------------------------

TEST_F(TableTest, SearchesTestTheWholeTableAndFindTheFirstMatch)
{
    // This record shares kNews's name and comes after it in table order, so a search by that name
    // has two matches.
    const Favourite second{"其他", kNews.name, "http://other/", std::int64_t(1)};
    add({kNews, kMail, second, kDocs});
    OpenTable(FavouritesTablePath(), kFavouritesLayout);
    editKey = "没有";
    EXPECT_FALSE(FindRecord(MatchPageNameToEditKey));
    editKey = kDocs.name;
    // The search after a failed one still finds its match, so a failure leaves nothing that
    // restricts the next search.
    ASSERT_TRUE(FindRecord(MatchPageNameToEditKey));  // after a failed search
    EXPECT_EQ(current(), kDocs);
    editKey = kNews.name;
    ASSERT_TRUE(FindRecord(MatchPageNameToEditKey));  // from the current record on
    // The selection holds exactly the two records with kNews's name, in table order, and the first
    // of them is current.
    EXPECT_EQ(RecordCount(), 2);
    EXPECT_EQ(current(), kNews);
    NextRecord();
    EXPECT_EQ(current(), second);
    // An append goes to the end whatever the search selected.
    AppendRecord();
    WriteField(field::网页名, std::string("末尾"));
    CloseTable(kFavouritesAlias);
    EXPECT_EQ(stored().back().name, "末尾");
}

TEST_F(TableTest, ASelectionStaysFixedWhileItsRecordsAreRewritten)
{
    // Builds a favourite whose address comes from its name and whose count is the integer 3.
    auto in = [](const char* directory, const char* name) {
        return Favourite{directory, name, std::string("http://") + name, std::int64_t(3)};
    };
    add({in("旧", "一"), in("别的", "二"), in("旧", "三"), in("别的", "四"), in("旧", "五")});

    OpenTable(FavouritesTablePath(), kFavouritesLayout);
    editKey = "旧";
    // Three of the five records are filed under "旧": the first, third and fifth.
    ASSERT_TRUE(FindRecord(MatchDirectoryToEditKey));
    ASSERT_EQ(RecordCount(), 3);
    for (int i = 0; i < 3; ++i) {
        // A one-value ModifyRecord rewrites only the first field, the directory, so each record
        // stops matching the condition. NextRecord still steps through the three records selected
        // at the search; the selection is not worked out again.
        ModifyRecord({std::string("新")});
        NextRecord();
    }
    EXPECT_EQ(RecordCount(), 3);
    CloseTable(kFavouritesAlias);

    // The two records never selected are untouched, and all five keep their places.
    EXPECT_EQ(stored(), (std::vector<Favourite>{in("新", "一"), in("别的", "二"), in("新", "三"), in("别的", "四"),
                                                in("新", "五")}));
}

TEST_F(TableTest, ModifyRecordWithThreeValuesKeepsTheCount)
{
    add({kNews, kMail});
    OpenTable(FavouritesTablePath(), kFavouritesLayout);
    editKey = kMail.name;
    ASSERT_TRUE(FindRecord(MatchPageNameToEditKey));
    // Three values rewrite the first three fields. The count keeps kMail's real 12.0, as the
    // expected record shows.
    ModifyRecord({std::string("工作"), std::string("公司邮箱"), std::string("https://mail.example/")});
    CloseTable(kFavouritesAlias);
    EXPECT_EQ(stored(), (std::vector<Favourite>{kNews, {"工作", "公司邮箱", "https://mail.example/", 12.0}}));
}

TEST_F(TableTest, DeleteAndPurgeRemoveOneRecordAndKeepTheOthersInOrder)
{
    const Favourite last{"末", "最后", "http://last/", std::int64_t(1)};
    add({kNews, kMail, kDocs, last});
    // Each round reopens the table so the search starts over. The first round removes a record
    // from the middle, the second the last record.
    for (const std::string& name : {kMail.name, last.name}) {
        OpenTable(FavouritesTablePath(), kFavouritesLayout);
        editKey = name;
        ASSERT_TRUE(FindRecord(MatchPageNameToEditKey));
        DeleteRecord();
        PurgeDeletedRecords();
        // After the purge, RecordCount gives the records left in the table: 3 after the first
        // removal, 2 after the second.
        EXPECT_EQ(RecordCount(), name == kMail.name ? 3 : 2);
        CloseTable(kFavouritesAlias);
    }
    EXPECT_EQ(stored(), (std::vector<Favourite>{kNews, kDocs}));
    add({kMail});  // appended after the removed last one, not in its place
    EXPECT_EQ(stored(), (std::vector<Favourite>{kNews, kDocs, kMail}));
}

// --- Conditions -------------------------------------------------------------------

TEST_F(TableTest, CountsAboveTenOfEitherKindAreHotAndOtherValuesCountAsZero)
{
    // Counts at ten and just above it in both kinds, a text of digits, no value at all, and a
    // negative number.
    auto counted = [](const char* name, FieldValue heat) { return Favourite{"", name, "", heat}; };
    add({counted("10", std::int64_t(10)), counted("11", std::int64_t(11)), counted("10.0", 10.0), counted("10.5", 10.5),
         counted("25", std::int64_t(25)), counted("文字", std::string("99")), counted("空", std::monostate{}),
         counted("-20", std::int64_t(-20))});
    // Only counts strictly above ten are selected: 10 and 10.0 are not, while 10.5 is. The text
    // "99" and the missing value count as zero, and -20 is below.
    EXPECT_EQ(selectedNames(MatchHeatAboveTen), (std::vector<std::string>{"11", "10.5", "25"}));
}

// The part that PopularAddressList opens is selected as the file is read; it
// must hold exactly the records that the search over the whole table selects,
// in the same order, whatever a hand-edited file holds in the count.
TEST_F(TableTest, APartSelectedAsTheFileIsReadHoldsWhatTheSearchSelects)
{
    auto counted = [](const char* name, FieldValue heat) { return Favourite{"目录", name, "http://a/", heat}; };
    // The count of "大" is 2 to the power 62, that is 4611686018427387904. It must be selected like
    // any count above ten however the comparison is made.
    add({counted("10", std::int64_t(10)), counted("11", std::int64_t(11)), counted("10.0", 10.0),
         counted("10.5", 10.5), counted("文字", std::string("99")), counted("空", std::monostate{}),
         counted("-20", std::int64_t(-20)), counted("大", std::int64_t(1) << 62), counted("字节", std::monostate{}),
         counted("25", 25.0)});
    // Stores a blob instead of a number in one record's count. The expected list shows that a blob
    // is not taken as a count above ten.
    runSql(favouritesFile(), "UPDATE 收藏库 SET 热度 = x'3939' WHERE 网页名 = '字节'");
    const std::vector<std::string> expected{"11", "10.5", "大", "25"};
    ASSERT_EQ(selectedNames(MatchHeatAboveTen), expected);

    // A part that reads only the name and count fields, and only the records whose count is above
    // 10.
    const TablePart part{.fields = {field::网页名, field::热度}, .numberField = field::热度, .numberAbove = 10};
    OpenTable(FavouritesTablePath(), kFavouritesLayout, part);
    std::vector<std::string> names;
    for (int i = 0, count = RecordCount(); i < count; ++i) {
        names.push_back(FieldText(ReadField(field::网页名)));
        EXPECT_EQ(ReadField(field::网址), FieldValue()) << "a field outside the part reads as never written";
        NextRecord();
    }
    EXPECT_EQ(names, expected);
    // A search on the opened part selects the same four records it already holds.
    ASSERT_TRUE(FindRecord(MatchHeatAboveTen));
    EXPECT_EQ(RecordCount(), 4);
    CloseTable(kFavouritesAlias);

    // A file made by hand whose count column turns texts of digits into numbers.
    ASSERT_TRUE(QFile::remove(favouritesFile()));
    // The INTEGER column gives the count integer affinity. SQLite turns '12' into 12, '9' into 9
    // and 11.0 into 11, and keeps 'x12' as text. So only the records with 12 and 11 are above ten.
    runSql(favouritesFile(), "CREATE TABLE 收藏库 (目录名, 网页名, 网址, 热度 INTEGER);"
                             "INSERT INTO 收藏库 VALUES ('', '十二', '', '12'), ('', '九', '', '9'),"
                             " ('', '文字', '', 'x12'), ('', '十一', '', 11.0)");
    ASSERT_EQ(selectedNames(MatchHeatAboveTen), (std::vector<std::string>{"十二", "十一"}));
    // The part gives the same two records, in the same order, with "十二" current first.
    OpenTable(FavouritesTablePath(), kFavouritesLayout, part);
    ASSERT_EQ(RecordCount(), 2);
    EXPECT_EQ(FieldText(ReadField(field::网页名)), "十二");
    CloseTable(kFavouritesAlias);
}

// The part that start-up reads ahead on a worker serves the open that follows
// only while the file is the one read and no commit has changed it since.
TEST_F(TableTest, APartReadAheadServesTheOpenOnlyWhileTheFileIsAsItWasRead)
{
    const TablePart part{.fields = {field::网页名, field::热度}, .numberField = field::热度, .numberAbove = 10};
    // Opens the favourites through the part and collects the names it holds, in table order.
    const auto hotNames = [&part] {
        std::vector<std::string> names;
        OpenTable(FavouritesTablePath(), kFavouritesLayout, part);
        for (int i = 0, count = RecordCount(); i < count; ++i, NextRecord())
            names.push_back(FieldText(ReadField(field::网页名)));
        CloseTable(kFavouritesAlias);
        return names;
    };
    const auto readAhead = [&part] {
        // finishBackgroundWork waits for the read ahead, so it has finished before the open that
        // follows.
        PrefetchTable(FavouritesTablePath(), kFavouritesLayout, part);
        testing_hooks::finishBackgroundWork();
    };

    // A missing file is created empty by the worker, as an open creates it.
    readAhead();
    // The worker made the file, and an open of an empty table lists no names.
    EXPECT_TRUE(QFileInfo::exists(favouritesFile()));
    EXPECT_TRUE(hotNames().empty());

    add({kNews, kMail, kDocs});
    readAhead();
    // After the add, kMail (12.0) and kDocs (25) are above ten and kNews (1) is not.
    EXPECT_EQ(hotNames(), (std::vector<std::string>{kMail.name, kDocs.name}));

    // Another program commits after the read: the open reads the file again.
    readAhead();
    // kNews's count becomes 50 after the read ahead. The open must see the new value, so all three
    // names are listed.
    runSql(favouritesFile(), "UPDATE 收藏库 SET 热度 = 50 WHERE 网页名 = '新华网'");
    EXPECT_EQ(hotNames(), (std::vector<std::string>{kNews.name, kMail.name, kDocs.name}));

    // Another file takes its place, with as many commits behind it.
    const QString other = file("other.edb");
    // The copy and the original each get one further commit below. The only thing telling them
    // apart is that the rename puts a different file in place.
    ASSERT_TRUE(QFile::copy(favouritesFile(), other));
    runSql(other, "UPDATE 收藏库 SET 热度 = 1 WHERE 网页名 = '网易邮箱'");
    runSql(favouritesFile(), "UPDATE 收藏库 SET 网址 = 'http://news/' WHERE 网页名 = '新华网'");
    readAhead();
    // The read ahead was of the original; the rename replaces it with the copy, in which kMail's
    // count is 1.
    ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(favouritesFile()).constData()), 0);
    EXPECT_EQ(hotNames(), (std::vector<std::string>{kNews.name, kDocs.name}));

    // An open of anything else is not served, and the read ahead is gone after it.
    readAhead();
    // stored() opens the whole table without the part, and so is not served by the read ahead. The
    // later open must read the file, which by then has kNews's count set to 1.
    EXPECT_EQ(stored().size(), 3u);
    runSql(favouritesFile(), "UPDATE 收藏库 SET 热度 = 1 WHERE 网页名 = '新华网'");
    EXPECT_EQ(hotNames(), std::vector<std::string>{kDocs.name});
    EXPECT_TRUE(shown.empty());
}

// A part is written as the whole table is: only the fields written change.
TEST_F(TableTest, WritesToAPartKeepTheFieldsItDidNotRead)
{
    add({kNews, kMail});
    // A part of only the name field with no count condition: every record is read, with one field
    // each.
    OpenTable(FavouritesTablePath(), kFavouritesLayout,
              TablePart{.fields = {field::网页名}, .numberField = {}, .numberAbove = std::nullopt});
    ASSERT_EQ(RecordCount(), 2);
    NextRecord();
    // The count of the second record was not read through the part, yet the write must reach it.
    WriteField(field::热度, 13.0);
    // Two values rewrite the directory and the name. The address, outside the part, keeps kMail's
    // value from the file.
    ModifyRecord({std::string("工作"), std::string("公司邮箱")});
    AppendRecord();
    WriteField(field::网页名, std::string("新的"));
    CloseTable(kFavouritesAlias);
    // The appended record has only its name written. The other fields are empty text, and its
    // count has no value.
    EXPECT_EQ(stored(), (std::vector<Favourite>{kNews,
                                                {"工作", "公司邮箱", kMail.address, 13.0},
                                                {"", "新的", "", std::monostate{}}}));
}

TEST_F(TableTest, NamesAreComparedByteForByte)
{
    // Names that differ only by case, a trailing space or a multi-byte character, an empty name,
    // and "abc" twice.
    add({{"d", "abc", "", {}},
         {"d", "ABC", "", {}},
         {"d", "abc ", "", {}},
         {"d", "", "", {}},
         {"d", "收藏", "", {}},
         {"d", "abc", "", {}}});
    // Each key with the names it must select. There is no case folding and no trimming, and a
    // prefix such as "ab", or "收" from "收藏", matches nothing.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"abc", {"abc", "abc"}}, {"ABC", {"ABC"}}, {"abc ", {"abc "}}, {"", {""}},
        {"收藏", {"收藏"}},      {"ab", {}},       {"收", {}},
    };
    for (const auto& [key, expected] : cases) {
        editKey = key;
        // Names come back in table order, so both "abc" records appear for the first key.
        EXPECT_EQ(selectedNames(MatchPageNameToEditKey), expected) << "editKey \"" << key << '"';
    }
    editKey = "d";
    // All six records are filed under "d", so the directory condition selects them all.
    EXPECT_EQ(selectedNames(MatchDirectoryToEditKey).size(), 6u);

    OpenTable(DirectoriesTablePath(), kDirectoriesLayout);
    // Two records are "新闻", and one has a trailing space; a search for either form selects only
    // its own.
    for (const char* name : {"新闻", "新闻 ", "新闻"}) {
        AppendRecord();
        WriteField(field::目录名称, std::string(name));
    }
    CloseTable(kDirectoriesAlias);
    OpenTable(DirectoriesTablePath(), kDirectoriesLayout);
    editKey = "新闻 ";
    ASSERT_TRUE(FindRecord(MatchDirectoryNameToEditKey));
    EXPECT_EQ(RecordCount(), 1);
    editKey = "新闻";
    ASSERT_TRUE(FindRecord(MatchDirectoryNameToEditKey));
    EXPECT_EQ(RecordCount(), 2);
    CloseTable(kDirectoriesAlias);
}

TEST_F(TableTest, ACountThatHoldsNoNumberLeavesTheFileAsItWas)
{
    add({kNews, kMail});
    // A count holding text that is no number, written by another program.
    runSql(favouritesFile(), "UPDATE 收藏库 SET 热度 = 'many' WHERE 网页名 = '新华网'");
    const QByteArray before = readBytes(favouritesFile());
    EXPECT_EQ(selectedNames(MatchHeatAboveTen), std::vector<std::string>{kMail.name});
    // A search that reads the non-numeric count, treating it as zero, writes nothing back: the
    // file's bytes are identical afterwards.
    EXPECT_EQ(readBytes(favouritesFile()), before);
    EXPECT_TRUE(shown.empty());
}

// --- Damaged, unwritable, shared ---------------------------------------------

QByteArray sqliteFile(const QString& path, const char* sql)
{
    // Makes a database at path from the statements, returns its bytes and removes the file, so the
    // same scratch path serves each sample in turn.
    runSql(path, sql);
    QByteArray bytes = readBytes(path);
    QFile::remove(path);
    return bytes;
}

TEST_F(TableTest, ADamagedFileIsSetAsideOnceAndAnEmptyTableTakesItsPlace)
{
    const QString scratch = file("scratch.db");
    // Five files that are not a usable favourites store. They are: plain text, a database cut off
    // after its first 3000 bytes, a database without the favourites table, the table lacking its
    // count column, and a view of that name instead of a table.
    const std::vector<std::pair<const char*, QByteArray>> damaged = {
        {"not a database", QByteArray("Morvane favourites\r\n新闻,http://x/\r\n").repeated(100)},
        {"a torn database", sqliteFile(scratch,
                                       "CREATE TABLE 收藏库(目录名, 网页名, 网址, 热度);"
                                       "INSERT INTO 收藏库 VALUES ('a','b','c',1);")
                                .left(3000)},
        {"another table", sqliteFile(scratch, "CREATE TABLE bookmarks(url);")},
        {"a field missing", sqliteFile(scratch, "CREATE TABLE 收藏库(目录名, 网页名, 网址);")},
        {"a view", sqliteFile(scratch,
                              "CREATE TABLE t(a,b,c,d); CREATE VIEW 收藏库(目录名, 网页名, 网址, 热度) "
                              "AS SELECT * FROM t;")},
    };
    std::string countWhenTold;
    for (const auto& [what, bytes] : damaged) {
        SCOPED_TRACE(what);
        // Each sample gets a folder of its own, so the set-aside copies of one sample do not
        // change the name chosen for the next.
        QTemporaryDir folder;
        testing_hooks::setProgramDirectory(folder.path().toStdString());
        const QString path = folder.filePath("sc.edb");
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();
        QFile(path + ".damaged").open(QIODevice::WriteOnly);  // an earlier copy is not written over
        shown.clear();
        // The message says that a new empty file is in use: it is, while the message shows.
        countWhenTold.clear();
        // The responder counts the records with a separate read-only connection while the message
        // is up. "0" shows that the empty replacement is already in place when the user is told.
        testing_hooks::setMessageBoxResponder([&](const std::string& text, int, const std::string& title) {
            shown.push_back({text, title});
            countWhenTold = favouritesCount(path);
            return int(kAnswerOk);
        });

        OpenTable(FavouritesTablePath(), kFavouritesLayout);
        EXPECT_EQ(RecordCount(), 0);
        CloseTable(kFavouritesAlias);
        // Exactly one message per damaged file. It must name the numbered copy, because ".damaged"
        // was already taken.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(shown[0].text.find((path + ".damaged.1").toStdString()), std::string::npos) << shown[0].text;
        EXPECT_EQ(countWhenTold, "0");
        // The damaged bytes are kept whole in ".damaged.1", and the earlier, empty ".damaged" is
        // left as it was.
        EXPECT_EQ(readBytes(path + ".damaged.1"), bytes);
        EXPECT_EQ(readBytes(path + ".damaged"), QByteArray());
        EXPECT_EQ(integrityCheck(path), "ok");

        // Using the new file afterwards shows no further message, so the count of messages stays
        // at one.
        add({kNews});
        EXPECT_EQ(stored(), std::vector<Favourite>{kNews});
        EXPECT_EQ(shown.size(), 1u);
    }
}

TEST_F(TableTest, AnEmptyFileIsANewDatabaseNotADamagedOne)
{
    // A zero-length file, which SQLite opens as an empty database. It must be used as it is,
    // without a message or a set-aside copy.
    QFile(favouritesFile()).open(QIODevice::WriteOnly);
    add({kNews});
    EXPECT_EQ(stored(), std::vector<Favourite>{kNews});
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(QFileInfo::exists(favouritesFile() + ".damaged"));
}

TEST_F(TableTest, AFavouriteThatCannotBeStoredIsReportedNeverLostSilently)
{
    // The writer runs as another user when we are root, whom permissions do not stop.
    const bool asOtherUser = geteuid() == 0;
    // In the first round no file exists and the folder is read-only. In the second the file exists
    // in that folder, so nothing can be created beside it.
    for (bool fileExists : {false, true}) {
        SCOPED_TRACE(fileExists ? "file in a read-only folder" : "no file, read-only folder");
        QFile::remove(favouritesFile());
        if (fileExists)
            add({kNews});
        const QByteArray before = readBytes(favouritesFile());
        // 0555 removes write permission for everyone. It is restored to 0700 right after the
        // writer, so later rounds and the folder's removal still work.
        ASSERT_EQ(chmod(QFile::encodeName(dir_.path()).constData(), 0555), 0);
        const Child child = runWriter({"add", "7"}, asOtherUser);
        ASSERT_EQ(chmod(QFile::encodeName(dir_.path()).constData(), 0700), 0);

        // Exit code 3 with one message line that begins with the expected text. The file's bytes,
        // and whether it exists at all, are unchanged.
        EXPECT_EQ(child.exitCode, 3);
        ASSERT_EQ(child.messages.size(), 1) << child.messages.join('|').toStdString();
        EXPECT_TRUE(child.messages[0].startsWith("收藏夹文件无法写入")) << child.messages[0].toStdString();
        EXPECT_EQ(readBytes(favouritesFile()), before);
        EXPECT_EQ(QFileInfo::exists(favouritesFile()), fileExists);
    }
}

TEST_F(TableTest, AnotherInstanceIsNotKeptWaitingByAnOpenTable)
{
    add({kNews});
    OpenTable(FavouritesTablePath(), kFavouritesLayout);
    editKey = kNews.name;
    // The table stays open with a selection while a second process adds a favourite. That process
    // must finish with exit code 0 instead of waiting on this one.
    ASSERT_TRUE(FindRecord(MatchPageNameToEditKey));  // as when a refusal's message box is up
    const Child other = runWriter({"add", "7"});
    EXPECT_EQ(other.exitCode, 0);
    AppendRecord();
    WriteField(field::网页名, kMail.name);
    // This instance's append lands after the other process's record, giving kNews, then "网页7",
    // then kMail.
    CloseTable(kFavouritesAlias);

    const auto all = stored();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1].name, "网页7");
    EXPECT_EQ(all[2].name, kMail.name);
}

TEST_F(TableTest, TwoInstancesAddingAtOnceLoseNothing)
{
    QProcess first, second;
    // Both writers are started before either is waited on, so their adds overlap. Each adds 150,
    // and 300 records show that none was lost.
    for (QProcess* process : {&first, &second})
        process->start(writerPath(), {dir_.path(), "many", "150"});
    for (QProcess* process : {&first, &second}) {
        ASSERT_TRUE(process->waitForFinished(120000));
        EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardOutput().toStdString();
    }
    EXPECT_EQ(stored().size(), 300u);
}

// --- Killed writers -----------------------------------------------------------------

// Whole favourites only: a torn add would leave a record with fields unwritten.
void expectWholeFavourites(const std::vector<Favourite>& favourites)
{
    for (const Favourite& f : favourites) {
        ASSERT_TRUE(f.name.starts_with("网页")) << f.name;
        // The starts_with check before this guarantees that the rest of the name follows the
        // prefix.
        const long long n = std::stoll(f.name.substr(std::string("网页").size()));
        EXPECT_EQ(f.address, "http://example.com/" + std::to_string(n));
        EXPECT_EQ(f.directory, "目录" + std::to_string(n % 7));
        EXPECT_GE(FieldNumber(f.heat), 1) << f.name;
    }
}

TEST_F(TableTest, WritersKilledAtRandomInstantsLeaveWholeFilesWithWholeFavourites)
{
    constexpr int kKills = 220;
    int killedWhileWriting = 0;
    // 220 kills of the writer in its "loop" mode, each at a fresh random instant.
    for (int kill = 0; kill < kKills; ++kill) {
        ASSERT_NO_FATAL_FAILURE(killWriterAtRandomInstant("loop"));
        // A "-journal" file beside sc.edb after a kill means the writer died during a commit. At
        // least one is needed, so the checks that follow really meet torn commits.
        killedWhileWriting += QFileInfo::exists(favouritesFile() + "-journal");
    }
    // Half-written commits are rolled back by the next open, here the checks'.
    EXPECT_GT(killedWhileWriting, 0);
    // Both files must be sound after the rollbacks that these read-write opens perform.
    for (const char* name : {"sc.edb", "ml.edb"})
        EXPECT_EQ(integrityCheck(file(name)), "ok") << name;

    const auto favourites = stored();
    // More than 20 favourites show that commits finished between kills piled up and were kept.
    EXPECT_GT(favourites.size(), 20u);
    expectWholeFavourites(favourites);
    OpenTable(DirectoriesTablePath(), kDirectoriesLayout);
    EXPECT_GT(RecordCount(), 0);
    for (int i = 0, count = RecordCount(); i < count; ++i, NextRecord())
        EXPECT_TRUE(FieldText(ReadField(field::目录名称)).starts_with("目录"));
    CloseTable(kDirectoriesAlias);
    EXPECT_TRUE(shown.empty());
    // No kill made any file look damaged: nothing was set aside and no message was shown.
    EXPECT_TRUE(QDir(dir_.path()).entryList({"*.damaged*"}).isEmpty());
}

TEST_F(TableTest, ADamagedDirectoriesFileIsReplacedByTheDirectoriesTheFavouritesAreFiledUnder)
{
    // The directories file holds only "旧". The favourites are filed under "新闻" twice, "我的收藏夹",
    // "体育" and "工具".
    writeStore({"旧"}, {{"新闻", "甲", "http://a/", std::int64_t(1)},
                        {"我的收藏夹", "乙", "http://b/", std::int64_t(1)},
                        {"体育", "丙", "http://c/", std::int64_t(1)},
                        {"新闻", "丁", "http://d/", std::int64_t(1)},
                        {"工具", "戊", "http://e/", std::int64_t(1)}});
    // Text followed by 4000 bytes of 'x', which is no database.
    const QByteArray damaged = "目录名称\r\n新闻\r\n" + QByteArray(4000, 'x');
    for (bool favouritesReadable : {true, false}) {
        SCOPED_TRACE(favouritesReadable ? "favourites readable" : "favourites locked");
        shown.clear();
        // The previous round's copy is removed, so this round's copy again takes the plain
        // ".damaged" name that the message must contain.
        QFile::remove(file("ml.edb.damaged"));
        QFile ml(file("ml.edb"));
        ASSERT_TRUE(ml.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ml.write(damaged);
        ml.close();
        // The lock on the favourites file is held only in the second round. It is released after
        // the action and before the checks read the file.
        std::optional<LockedTableFile> lock;
        if (!favouritesReadable)
            lock.emplace(favouritesFile().toStdString());
        {
            // The action is in a block of its own, so it ends before the lock is released and the
            // files are checked.
            StoreAction action;
            EXPECT_TRUE(action.OpenSilently(kDirectoriesTable));
        }
        lock.reset();
        EXPECT_EQ(readBytes(file("ml.edb.damaged")), damaged);
        EXPECT_EQ(integrityCheck(file("ml.edb")), "ok");
        // Rebuilt from the favourites, each directory once in first-appearance order. "我的收藏夹" and
        // the old "旧" are not among them. With the favourites locked, nothing can be rebuilt and
        // the file is left empty.
        EXPECT_EQ(storedDirectories(), favouritesReadable ? (std::vector<std::string>{"新闻", "体育", "工具"})
                                                          : std::vector<std::string>{});
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].title, "友情提示：");
        EXPECT_NE(shown[0].text.find(file("ml.edb.damaged").toStdString()), std::string::npos);
        // The message mentions the rebuilding only in the round where it happened.
        EXPECT_EQ(shown[0].text.find("其中的目录已按收藏夹中各收藏所在的目录恢复。") != std::string::npos,
                  favouritesReadable)
            << shown[0].text;
    }
}

// --- One user action across both files -------------------------------------------

TEST_F(TableTest, AnActionCommitsBothFilesAtItsEndAndSeesItsOwnChangesMeanwhile)
{
    writeStore({"新闻"}, {kNews});
    const QByteArray favouritesBefore = readBytes(favouritesFile()), directoriesBefore = readBytes(file("ml.edb"));
    // Between BeginTableAction and EndTableAction, a close does not write either file, as the byte
    // comparisons below show.
    BeginTableAction();
    OpenTable(FavouritesTablePath(), kFavouritesLayout);
    AppendRecord();
    WriteField(field::网页名, kMail.name);
    CloseTable(kFavouritesAlias);
    OpenTable(DirectoriesTablePath(), kDirectoriesLayout);
    AppendRecord();
    WriteField(field::目录名称, "邮箱");
    CloseTable(kDirectoriesAlias);
    EXPECT_EQ(readBytes(favouritesFile()), favouritesBefore);
    EXPECT_EQ(readBytes(file("ml.edb")), directoriesBefore);
    // A reopen during the action sees the action's own append: two records, with kMail's name
    // second.
    OpenTable(FavouritesTablePath(), kFavouritesLayout);
    EXPECT_EQ(RecordCount(), 2);
    NextRecord();
    EXPECT_EQ(FieldText(ReadField(field::网页名)), kMail.name);
    CloseTable(kFavouritesAlias);
    // EndTableAction returns true once both files have the changes, as the separate reads below
    // confirm.
    EXPECT_TRUE(EndTableAction());

    EXPECT_EQ(favouritesCount(favouritesFile()), "2");
    EXPECT_EQ(storedDirectories(), (std::vector<std::string>{"新闻", "邮箱"}));
    EXPECT_TRUE(shown.empty());
}

TEST_F(TableTest, AnActionWithATableThatCannotBeReadCommitsNothing)
{
    writeStore({"新闻"}, {kNews});
    const QByteArray favouritesBefore = readBytes(favouritesFile());
    // With ml.edb locked, the action can open the favourites but not the directories.
    LockedTableFile lock(file("ml.edb").toStdString());
    ASSERT_TRUE(lock.locked());
    BeginTableAction();
    OpenTable(FavouritesTablePath(), kFavouritesLayout);
    AppendRecord();
    WriteField(field::网页名, kMail.name);
    CloseTable(kFavouritesAlias);
    EXPECT_FALSE(OpenTable(DirectoriesTablePath(), kDirectoriesLayout));
    // The failed open makes the whole action fail. The favourites append made earlier in it never
    // reaches the file, and no message is shown.
    EXPECT_FALSE(EndTableAction());
    lock.release();
    EXPECT_EQ(readBytes(favouritesFile()), favouritesBefore);
    EXPECT_TRUE(shown.empty());
}

// The favourite "网页7" and its new directory "新目录7": both in their files, or neither.
void expectBothOrNeither(const QString& favourites, const QString& directories, bool& stored)
{
    // The integrity checks come first, so any journal a killed writer left is rolled back before
    // the contents are read.
    EXPECT_EQ(integrityCheck(favourites), "ok");
    EXPECT_EQ(integrityCheck(directories), "ok");
    const std::vector<Favourite> all = storedFavourites();
    const std::vector<std::string> names = storedDirectories();
    // stored tells the caller whether the directory was kept. Exactly one favourite must be filed
    // under it if so, and none if not.
    stored = std::find(names.begin(), names.end(), "新目录7") != names.end();
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const Favourite& f) { return f.directory == "新目录7"; }),
              stored ? 1 : 0);
}

TEST_F(TableTest, AFavouriteAndItsNewDirectoryOnAFullDiskAreStoredBothOrNeither)
{
    const QString writer = writerPath();
    bool refused = false, storedOnce = false;
    // Free room from 4K to 64K. The test needs at least one size to refuse and one to store, so
    // both outcomes are checked.
    for (const char* free : {"4K", "8K", "16K", "32K", "64K"}) {
        SCOPED_TRACE(free);
        writeStore({"新闻"}, {kNews, kMail});
        const QByteArray favouritesBefore = readBytes(favouritesFile());
        const QByteArray directoriesBefore = readBytes(file("ml.edb"));
        // A disk of its own, filled up to the free room left, in a mount
        // namespace of the writer's own.
        QTemporaryDir disk;
        QProcess process;
        // unshare -r maps the caller to root in a new user namespace, and -m gives it a mount
        // namespace. The script mounts a 1 MB tmpfs on the disk folder and copies both files onto
        // it. It fills the rest with zeros, shrinks the filler by the free size, runs the writer's
        // "filed 7" there, copies both files back whatever happened, and exits with the writer's
        // code. Here $1 is the disk, $2 the test folder, $3 the free size and $4 the writer.
        process.start("unshare",
                      {"-rm", "sh", "-c",
                       "mount -t tmpfs -o size=1M tmpfs \"$1\" || exit 99; cp \"$2\"/sc.edb \"$2\"/ml.edb \"$1\"/; "
                       "dd if=/dev/zero of=\"$1\"/fill bs=4k 2>/dev/null; truncate -s -\"$3\" \"$1\"/fill; "
                       "\"$4\" \"$1\" filed 7; rc=$?; cp \"$1\"/sc.edb \"$1\"/ml.edb \"$2\"/; exit $rc",
                       "sh", disk.path(), dir_.path(), free, writer});
        ASSERT_TRUE(process.waitForFinished(60000));
        // 99 comes only from a failed mount, meaning the machine offers no such namespace.
        if (process.exitCode() == 99)
            GTEST_SKIP() << "no mount namespace for a small disk here";
        const QStringList messages = QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        bool stored = false;
        expectBothOrNeither(favouritesFile(), file("ml.edb"), stored);
        // When the pair was stored, the writer exited with 0. Otherwise it exited with 3, printed
        // one message, and left both files byte for byte as they were.
        if (stored) {
            storedOnce = true;
            EXPECT_EQ(process.exitCode(), 0);
        } else {
            refused = true;
            EXPECT_EQ(process.exitCode(), 3);
            ASSERT_EQ(messages.size(), 1);
            EXPECT_TRUE(messages[0].startsWith("收藏夹文件和收藏目录文件无法一起写入")) << messages[0].toStdString();
            EXPECT_EQ(readBytes(favouritesFile()), favouritesBefore);
            EXPECT_EQ(readBytes(file("ml.edb")), directoriesBefore);
        }
    }
    EXPECT_TRUE(refused);
    EXPECT_TRUE(storedOnce);
}

TEST_F(TableTest, ARenameThatCannotWriteTheFavouritesChangesNeitherFile)
{
    // Only root can have setpriv run the writer as user 65534.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs to run the writer as another user";
    writeStore({"新闻", "体育"}, {kNews, {"新闻", "人民网", "http://people/", std::int64_t(1)}});
    const QByteArray favouritesBefore = readBytes(favouritesFile());
    const QByteArray directoriesBefore = readBytes(file("ml.edb"));
    // The other user may write the folder and ml.edb, and only read sc.edb.
    ASSERT_EQ(chmod(QFile::encodeName(dir_.path()).constData(), 0777), 0);
    ASSERT_EQ(chmod(QFile::encodeName(file("ml.edb")).constData(), 0666), 0);
    ASSERT_EQ(chmod(QFile::encodeName(favouritesFile()).constData(), 0444), 0);
    const Child child = runWriter({"rename", "新闻", "要闻"}, true);
    // Only the folder needs restoring for the test folder's removal. The files' own modes do not
    // stop the owner from removing them.
    ASSERT_EQ(chmod(QFile::encodeName(dir_.path()).constData(), 0700), 0);

    EXPECT_EQ(child.exitCode, 3);
    ASSERT_EQ(child.messages.size(), 1) << child.messages.join('|').toStdString();
    EXPECT_TRUE(child.messages[0].startsWith("收藏目录文件和收藏夹文件无法一起写入"))
        << child.messages[0].toStdString();
    EXPECT_EQ(readBytes(favouritesFile()), favouritesBefore);
    EXPECT_EQ(readBytes(file("ml.edb")), directoriesBefore);
    EXPECT_EQ(integrityCheck(favouritesFile()), "ok");
    EXPECT_EQ(integrityCheck(file("ml.edb")), "ok");
}

TEST_F(TableTest, WritersKilledAtRandomInstantsInAnActionLeaveEachFavouriteWithItsDirectory)
{
    // At least this many kills; on a busy machine a writer killed early may
    // not have begun, so the kills go on, up to a bound, until some commits
    // have been made and one kill has fallen between the two files.
    constexpr int kKills = 120;
    constexpr int kMostKills = 600;
    int killedBetweenTheFiles = 0;
    // Enough has been seen once a kill has fallen between the two files and more than 20
    // favourites are stored.
    const auto enoughSeen = [&] { return killedBetweenTheFiles > 0 && storedFavourites().size() > 20; };
    // At least 120 kills. After that the loop goes on, up to 600, until enoughSeen holds.
    for (int kill = 0; kill < kKills || (kill < kMostKills && !enoughSeen()); ++kill) {
        ASSERT_NO_FATAL_FAILURE(killWriterAtRandomInstant("filedloop"));
        // A super-journal left behind: killed after the commit had begun in
        // both files and before it had ended in both.
        killedBetweenTheFiles += !QDir(dir_.path()).entryList({"*-mj*"}).isEmpty();
        // Every tenth kill, both files are checked. These read-write opens also roll back any
        // half-made commit.
        if (kill % 10 == 9) {
            EXPECT_EQ(integrityCheck(favouritesFile()), "ok");
            EXPECT_EQ(integrityCheck(file("ml.edb")), "ok");
        }
    }
    EXPECT_GT(killedBetweenTheFiles, 0);
    std::vector<std::string> filed;
    for (const Favourite& f : storedFavourites())
        filed.push_back(f.directory);
    EXPECT_GT(filed.size(), 20u);
    // The favourites' directories in table order must equal the directories list entry for entry.
    // No favourite was kept without its directory, and no directory without its favourite.
    EXPECT_EQ(filed, storedDirectories());
    EXPECT_TRUE(shown.empty());
}

// --- The popular address list ---------------------------------------------------

class PopularAddressTest : public MainWindowTest {
protected:
    // The responder is cleared before the main window fixture tears down, so no test's counter
    // outlives it.
    void TearDown() override
    {
        testing_hooks::setMessageBoxResponder({});
        MainWindowTest::TearDown();
    }
    // Writes only the address and the count of each favourite, in the order given. The other
    // fields stay unwritten.
    void writeFavourites(const std::vector<Favourite>& favourites)
    {
        testing_hooks::setProgramDirectory(programDir().toStdString());
        OpenTable(FavouritesTablePath(), kFavouritesLayout);
        for (const Favourite& f : favourites) {
            AppendRecord();
            WriteField(field::网址, f.address);
            WriteField(field::热度, f.heat);
        }
        CloseTable(kFavouritesAlias);
    }
    QStringList listed() const
    {
        QStringList entries;
        // The list is empty when no combo box named "地址" is found, so a missing control reads as
        // an empty list.
        auto* box = control<QComboBox>("地址");
        for (int i = 0; box && i < box->count(); ++i)
            entries << box->itemText(i);
        return entries;
    }
};

TEST_F(PopularAddressTest, ListsTheHotFavouritesInTableOrderWithDuplicates)
{
    writeFavourites({{"", "", "http://ten/", std::int64_t(10)},
                     {"", "", "http://eleven/", std::int64_t(11)},
                     {"", "", "http://twenty-five/", 25.0},
                     {"", "", "http://one/", std::int64_t(1)},
                     {"", "", "http://eleven/", 30.0}});
    startProgram();
    // 10 is left out, while the real counts 25.0 and 30.0 are listed. An address that appears
    // twice is listed twice, in table order.
    EXPECT_EQ(listed(), (QStringList{"http://eleven/", "http://twenty-five/", "http://eleven/"}));
    // The list is filled under the text, which stays the home page's.
    EXPECT_EQ(control<QComboBox>("地址")->currentText(), QString());
}

TEST_F(PopularAddressTest, AnEmptyOrMissingStoreListsNothingAndSaysNothing)
{
    int messages = 0;
    testing_hooks::setMessageBoxResponder([&messages](const std::string&, int, const std::string&) {
        ++messages;
        return int(kAnswerOk);
    });
    startProgram();
    // No list entries and no message, yet start-up has created the empty store.
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_EQ(messages, 0);
    EXPECT_TRUE(QFileInfo::exists(programDir() + "/sc.edb"));
}

TEST_F(PopularAddressTest, AStoreThatCannotBeReadListsNothingAndSaysNothing)
{
    writeFavourites({{"", "", "http://eleven/", std::int64_t(11)}});
    int messages = 0;
    testing_hooks::setMessageBoxResponder([&messages](const std::string&, int, const std::string&) {
        ++messages;
        return int(kAnswerOk);
    });
    // With sc.edb locked before start-up, the list cannot be read. It stays empty, and no message
    // is shown.
    LockedTableFile lock((programDir() + "/sc.edb").toStdString());
    ASSERT_TRUE(lock.locked());
    startProgram();
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_EQ(messages, 0);
}

// --- Conditions on the favourites tree's selected item ------------------------

class TreeConditionsTest : public PopularAddressTest {
protected:
    void selectItem(const std::string& text)
    {
        // The tree widget behind the element, needed to set its current index directly.
        auto* box = qobject_cast<TreeBox*>(elements::find(树型框1)->widget());
        ASSERT_NE(box, nullptr);
        for (int n = 0; n < TreeItemCount(树型框1); ++n)
            if (TreeItemText(树型框1, n) == text) {
                // Selects item n in the widget. The property read next must report the same
                // number, or the test fails.
                box->setCurrentIndex(static_cast<TreeModel*>(box->model())->indexOf(n));
                ASSERT_EQ(ReadNumber(树型框1, Property::SelectedItem), n);
                return;
            }
        // Reached only when no item has the text, which fails the test.
        FAIL() << "no item " << text;
    }
    static std::vector<std::string> selected(const TableLayout& table, Condition condition, TableField field)
    {
        std::vector<std::string> found;
        // The layout is recognised by its address: kFavouritesLayout opens the favourites file,
        // any other layout the directories file.
        OpenTable(&table == &kFavouritesLayout ? FavouritesTablePath() : DirectoriesTablePath(), table);
        if (FindRecord(condition))
            for (int i = 0, count = RecordCount(); i < count; ++i, NextRecord())
                found.push_back(FieldText(ReadField(field)));
        CloseTable(table.alias);
        return found;
    }
};

TEST_F(TreeConditionsTest, TheSelectedItemsTextMatchesNamesOrDirectoriesAsAsked)
{
    // The program starts before the tables are written. One favourite is named "新闻" but filed
    // under "工具", so the name and directory conditions differ for the same text.
    startProgram();
    OpenTable(DirectoriesTablePath(), kDirectoriesLayout);
    for (const char* name : {"新闻", "工具"}) {
        AppendRecord();
        WriteField(field::目录名称, std::string(name));
    }
    CloseTable(kDirectoriesAlias);
    OpenTable(FavouritesTablePath(), kFavouritesLayout);
    for (auto [directory, name] : {std::pair{"新闻", "甲"}, {"工具", "乙"}, {"新闻", "丙"}, {"工具", "新闻"}}) {
        AppendRecord();
        WriteField(field::目录名, std::string(directory));
        WriteField(field::网页名, std::string(name));
    }
    CloseTable(kFavouritesAlias);
    OnMenuMyFavourites();

    selectItem("新闻");
    // With "新闻" selected, the directory condition selects "甲" and "丙". The name condition selects
    // the one favourite named "新闻", filed under "工具". The directories table has one matching
    // record.
    EXPECT_EQ(selected(kFavouritesLayout, MatchDirectoryToSelectedItem, field::网页名),
              (std::vector<std::string>{"甲", "丙"}));
    EXPECT_EQ(selected(kFavouritesLayout, MatchPageNameToSelectedItem, field::目录名), std::vector<std::string>{"工具"});
    EXPECT_EQ(selected(kDirectoriesLayout, MatchDirectoryNameToSelectedItem, field::目录名称),
              std::vector<std::string>{"新闻"});
    // "乙" is a favourite's name and no directory, so only the name condition selects anything.
    selectItem("乙");
    EXPECT_EQ(selected(kFavouritesLayout, MatchPageNameToSelectedItem, field::目录名), std::vector<std::string>{"工具"});
    EXPECT_TRUE(selected(kFavouritesLayout, MatchDirectoryToSelectedItem, field::网页名).empty());
    EXPECT_TRUE(selected(kDirectoriesLayout, MatchDirectoryNameToSelectedItem, field::目录名称).empty());
}

}  // namespace
