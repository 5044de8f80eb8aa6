// Table files as SQLite databases: one short read transaction at open, one
// write transaction at commit, SQLite's rollback journal and full syncs so a
// commit is in the file whole or not at all, whenever the process dies.
#include "platform/qt/storage/table_file.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include <QDebug>

#include "platform/qt/utf8.h"

namespace table_file {
namespace {

// Owns a connection; closing it is all the clean-up a failed step needs,
// since SQLite rolls back whatever transaction is still open.
class Connection {
public:
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { sqlite3_close_v2(db_); }

    int open(const std::string& path, int flags)
    {
        const int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
        if (rc != SQLITE_OK)
            return rc;
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_handler(db_, &Connection::waitForLock, &busySince_);
        // The file may have been edited by hand or damaged: let its schema
        // run nothing unsafe, and check pages as they are read.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        sqlite3_exec(db_, "PRAGMA cell_size_check = ON", nullptr, nullptr, nullptr);
        // EXTRA also syncs the folder once the journal is deleted, so that a
        // commit that returned survives a power cut right after it.
        return sqlite3_exec(db_, "PRAGMA synchronous = EXTRA", nullptr, nullptr, nullptr);
    }
    int exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
    // Retries every millisecond until the wait is over: SQLite's own wait
    // sleeps ever longer, and then loses the file again and again to another
    // instance that commits in quick succession.
    static int waitForLock(void* since, int attempt)
    {
        auto& start = *static_cast<std::chrono::steady_clock::time_point*>(since);
        const auto now = std::chrono::steady_clock::now();
        if (attempt == 0)
            start = now;
        else if (now - start >= std::chrono::milliseconds(kBusyWaitMilliseconds))
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 1;
    }
    // Attaches the file under the name, created when missing, with the same
    // syncs as the first.
    int attach(const std::string& path, const std::string& name)
    {
        sqlite3_stmt* statement = nullptr;
        const std::string sql = "ATTACH DATABASE ?1 AS \"" + name + "\"";
        int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_bind_text(statement, 1, path.c_str(), -1, SQLITE_TRANSIENT);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(statement) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db_);
        sqlite3_finalize(statement);
        if (rc != SQLITE_OK)
            return rc;
        return exec(("PRAGMA \"" + name + "\".synchronous = EXTRA").c_str());
    }
    sqlite3* get() const { return db_; }
    std::string message() const { return db_ ? sqlite3_errmsg(db_) : "cannot open"; }

private:
    sqlite3* db_ = nullptr;
    std::chrono::steady_clock::time_point busySince_;
};

class Statement {
public:
    Statement(sqlite3* db, const std::string& sql)
    {
        rc_ = sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &statement_, nullptr);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(statement_); }

    int prepared() const { return rc_; }
    sqlite3_stmt* get() const { return statement_; }
    int step() { return sqlite3_step(statement_); }

private:
    sqlite3_stmt* statement_ = nullptr;
    int rc_ = SQLITE_OK;
};

std::string quoted(const std::string& name)
{
    std::string out = "\"";
    for (char c : name)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + '"';
}

std::string fieldList(const Layout& layout)
{
    std::string list;
    for (const std::string& field : layout.fields)
        list += (list.empty() ? "" : ", ") + quoted(field);
    return list;
}

// Stores a column of the current row; a BLOB (only in a file edited by hand)
// reads as the text of its bytes.
void storeColumn(sqlite3_stmt* statement, int column, Records& records, std::size_t record, std::size_t field)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER: records.set(record, field, std::int64_t(sqlite3_column_int64(statement, column))); break;
    case SQLITE_FLOAT: records.set(record, field, sqlite3_column_double(statement, column)); break;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        const void* bytes = sqlite3_column_blob(statement, column);
        const int size = sqlite3_column_bytes(statement, column);
        records.setText(record, field, std::string_view(static_cast<const char*>(bytes), size_t(size)));
        break;
    }
    default: break;
    }
}

int bind(sqlite3_stmt* statement, int index, const FieldValue& value)
{
    if (const auto* text = std::get_if<std::string>(&value))
        return sqlite3_bind_text64(statement, index, text->data(), text->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (const auto* number = std::get_if<std::int64_t>(&value))
        return sqlite3_bind_int64(statement, index, *number);
    if (const auto* number = std::get_if<double>(&value))
        return sqlite3_bind_double(statement, index, *number);
    return sqlite3_bind_null(statement, index);
}

// Failures that say nothing about the file's content: it may read well later.
bool saysNothingOfContent(int rc)
{
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_NOMEM:
    case SQLITE_READONLY:
    case SQLITE_FULL:
    case SQLITE_INTERRUPT:
    case SQLITE_AUTH:
    case SQLITE_PROTOCOL:
    case SQLITE_NOLFS: return true;
    default: return false;
    }
}

enum class Schema { Ready, Fresh, Foreign };

// Whether the file holds the layout's table with all its fields, holds no
// table at all yet, or holds something else. SQLite's result code on failure.
int inspectSchema(sqlite3* db, const std::string& file, const Layout& layout, Schema& schema)
{
    Statement find(db, "SELECT type, sql LIKE 'CREATE VIRTUAL%' FROM " + quoted(file) +
                           ".sqlite_master WHERE lower(name) = lower(?1)");
    if (find.prepared() != SQLITE_OK)
        return find.prepared();
    sqlite3_bind_text(find.get(), 1, layout.table.c_str(), -1, SQLITE_TRANSIENT);
    int rc = find.step();
    if (rc == SQLITE_DONE) {
        Statement count(
            db, "SELECT count(*) FROM " + quoted(file) + ".sqlite_master WHERE name NOT LIKE 'sqlite^_%' ESCAPE '^'");
        if (count.prepared() != SQLITE_OK)
            return count.prepared();
        if ((rc = count.step()) != SQLITE_ROW)
            return rc;
        schema = sqlite3_column_int64(count.get(), 0) == 0 ? Schema::Fresh : Schema::Foreign;
        return SQLITE_OK;
    }
    if (rc != SQLITE_ROW)
        return rc;
    const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(find.get(), 0));
    if (!type || std::string(type) != "table" || sqlite3_column_int(find.get(), 1) != 0) {
        schema = Schema::Foreign;
        return SQLITE_OK;
    }
    Statement columns(db, "SELECT name FROM pragma_table_info(?1, ?2)");
    if (columns.prepared() != SQLITE_OK)
        return columns.prepared();
    sqlite3_bind_text(columns.get(), 1, layout.table.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(columns.get(), 2, file.c_str(), -1, SQLITE_TRANSIENT);
    std::vector<std::string> names;
    while ((rc = columns.step()) == SQLITE_ROW)
        names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 0)));
    if (rc != SQLITE_DONE)
        return rc;
    schema = Schema::Ready;
    for (const std::string& field : layout.fields)
        if (std::find(names.begin(), names.end(), field) == names.end())
            schema = Schema::Foreign;
    return SQLITE_OK;
}

// Room for the records before they come: the highest row number bounds their
// count, and the file's size the bytes of their texts.
int reserveRoom(sqlite3* db, const Layout& layout, const std::string& path, Records& records)
{
    Statement highest(db, "SELECT max(rowid) FROM " + quoted(layout.table));
    if (highest.prepared() != SQLITE_OK)
        return highest.prepared();
    const int rc = highest.step();
    if (rc != SQLITE_ROW)
        return rc;
    struct stat info {};
    const std::uint64_t fileSize = ::stat(path.c_str(), &info) == 0 ? std::uint64_t(info.st_size) : 0;
    // A damaged or hand-made file may claim anything: never more than the
    // file could hold.
    const std::uint64_t count = std::min<std::uint64_t>(
        std::uint64_t(std::max<sqlite3_int64>(0, sqlite3_column_int64(highest.get(), 0))), fileSize / 4);
    records.reserve(std::size_t(count), std::size_t(fileSize));
    return SQLITE_OK;
}

bool inPart(const TablePart* part, const std::string& field)
{
    return !part || part->fields.empty() ||
           std::any_of(part->fields.begin(), part->fields.end(), [&](const TableField& f) { return f.name == field; });
}

// The records whose field holds a number above the bound; a value of any
// other kind counts as 0, as FieldNumber counts it. A field the table does
// not have reads as never written, so 0 for every record.
std::string numberAboveTest(const Layout& layout, const std::string& field)
{
    if (std::find(layout.fields.begin(), layout.fields.end(), field) == layout.fields.end())
        return " WHERE 0 > ?1";
    const std::string column = quoted(field);
    return " WHERE (CASE WHEN typeof(" + column + ") IN ('integer', 'real') THEN " + column + " ELSE 0 END) > ?1";
}

int readRecords(sqlite3* db, const Layout& layout, const std::string& path, const TablePart* part, Records& records)
{
    const bool selecting = part && part->numberAbove;
    // Room for a selection is not known before it is made, and it is small.
    if (!selecting)
        if (const int rc = reserveRoom(db, layout, path, records); rc != SQLITE_OK)
            return rc;
    std::vector<std::size_t> read;  // the fields read, by column after the row number
    std::string columns = "rowid";
    for (std::size_t field = 0; field < layout.fields.size(); ++field)
        if (inPart(part, layout.fields[field])) {
            read.push_back(field);
            columns += ", " + quoted(layout.fields[field]);
        }
    Statement select(db,
                     "SELECT " + columns + " FROM " + quoted(layout.table) +
                         (selecting ? numberAboveTest(layout, std::string(part->numberField.name)) : std::string()) +
                         " ORDER BY rowid");
    if (select.prepared() != SQLITE_OK)
        return select.prepared();
    if (selecting)
        sqlite3_bind_double(select.get(), 1, *part->numberAbove);
    int rc;
    while ((rc = select.step()) == SQLITE_ROW) {
        const std::size_t record = records.size();
        records.append(sqlite3_column_int64(select.get(), 0));
        for (std::size_t column = 0; column < read.size(); ++column)
            storeColumn(select.get(), int(column) + 1, records, record, read[column]);
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int createTable(sqlite3* db, const std::string& file, const Layout& layout)
{
    // The row key keeps the order of appending; AUTOINCREMENT keeps a removed
    // record's number from going to a later one, which an instance that read
    // the table before could otherwise mistake for the removed record.
    const std::string sql = "CREATE TABLE " + quoted(file) + "." + quoted(layout.table) +
                            " (\"序号\" INTEGER PRIMARY KEY AUTOINCREMENT, " + fieldList(layout) + ")";
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}

int apply(sqlite3* db, const std::string& file, const Layout& layout, const Change& change)
{
    const std::string table = quoted(file) + "." + quoted(layout.table);
    std::string sql;
    if (change.kind == Change::Kind::Append) {
        std::string marks;
        for (size_t i = 0; i < layout.fields.size(); ++i)
            marks += i ? ", ?" : "?";
        sql = "INSERT INTO " + table + " (" + fieldList(layout) + ") VALUES (" + marks + ")";
    } else if (change.kind == Change::Kind::Update) {
        for (size_t i = 0; i < layout.fields.size(); ++i)
            if (i < change.written.size() && change.written[i])
                sql += (sql.empty() ? "" : ", ") + quoted(layout.fields[i]) + " = ?";
        if (sql.empty())
            return SQLITE_OK;
        sql = "UPDATE " + table + " SET " + sql + " WHERE rowid = ?";
    } else {
        sql = "DELETE FROM " + table + " WHERE rowid = ?";
    }
    Statement statement(db, sql);
    if (statement.prepared() != SQLITE_OK)
        return statement.prepared();
    int index = 0;
    for (size_t i = 0; i < layout.fields.size(); ++i) {
        const bool bound = change.kind == Change::Kind::Append ||
                           (change.kind == Change::Kind::Update && i < change.written.size() && change.written[i]);
        if (bound) {
            const FieldValue value = i < change.values.size() ? change.values[i] : FieldValue{};
            if (const int rc = bind(statement.get(), ++index, value); rc != SQLITE_OK)
                return rc;
        }
    }
    if (change.kind != Change::Kind::Append)
        sqlite3_bind_int64(statement.get(), ++index, change.rowNumber);
    const int rc = statement.step();
    if (rc == SQLITE_DONE && change.kind != Change::Kind::Append && sqlite3_changes(db) == 0)
        qWarning() << "Table" << fromText(layout.table) << ": record" << change.rowNumber
                   << "was removed by another instance; its change is dropped";
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The name a file goes by in a commit's connection: the first is "main".
std::string schemaName(std::size_t index) { return index == 0 ? "main" : "file" + std::to_string(index); }

// One file's share of a commit: its table made when the file is new, then
// its changes. A file that holds something else takes none and fails the whole.
int applyAll(sqlite3* db, const std::string& file, const FileChanges& changes, std::string& error)
{
    const Layout& layout = *changes.layout;
    Schema schema = Schema::Foreign;
    int rc = inspectSchema(db, file, layout, schema);
    if (rc == SQLITE_OK && schema == Schema::Fresh)
        rc = createTable(db, file, layout);
    if (rc == SQLITE_OK && schema == Schema::Foreign) {
        error = "the file " + changes.path + " holds no table " + layout.table + " with its fields";
        return SQLITE_ERROR;
    }
    // Another instance may have set the file aside and started a new one:
    // its row numbers are not the ones read, so only the appends still apply.
    const bool sameFile = changes.readFrom == Identity{} || identityOf(changes.path) == changes.readFrom;
    if (!sameFile)
        qWarning() << "Table file" << fromText(changes.path)
                   << "was replaced since it was read; only appended records are written";
    for (std::size_t i = 0; rc == SQLITE_OK && i < changes.changes.size(); ++i)
        if (sameFile || changes.changes[i].kind == Change::Kind::Append)
            rc = apply(db, file, layout, changes.changes[i]);
    return rc;
}

}  // namespace

FieldValue Records::value(std::size_t record, std::size_t field) const
{
    const Cell& c = cells_[record * fieldCount_ + field];
    switch (c.kind) {
    case Kind::Text: return std::string(texts_, c.offset, c.size);
    case Kind::Integer: return c.integer;
    case Kind::Real: return c.real;
    default: return std::monostate{};
    }
}

std::vector<FieldValue> Records::values(std::size_t record) const
{
    std::vector<FieldValue> all;
    for (std::size_t field = 0; field < fieldCount_; ++field)
        all.push_back(value(record, field));
    return all;
}

void Records::reserve(std::size_t records, std::size_t textBytes)
{
    rowNumbers_.reserve(records);
    cells_.reserve(records * fieldCount_);
    texts_.reserve(textBytes);
}

void Records::append(std::int64_t rowNumber)
{
    rowNumbers_.push_back(rowNumber);
    cells_.resize(cells_.size() + fieldCount_);
}

void Records::set(std::size_t record, std::size_t field, const FieldValue& value)
{
    if (const auto* text = std::get_if<std::string>(&value))
        return setText(record, field, *text);
    Cell& c = cell(record, field);
    c = Cell{};
    if (const auto* number = std::get_if<std::int64_t>(&value)) {
        c.kind = Kind::Integer;
        c.integer = *number;
    } else if (const auto* number = std::get_if<double>(&value)) {
        c.kind = Kind::Real;
        c.real = *number;
    }
}

// A rewritten text goes to the end of the buffer; the old bytes stay unused
// until the table is closed, which is soon.
void Records::setText(std::size_t record, std::size_t field, std::string_view text)
{
    Cell& c = cell(record, field);
    c.kind = Kind::Text;
    c.offset = texts_.size();
    c.size = text.size();
    texts_.append(text);
}

void Records::removeIf(const std::vector<bool>& marked)
{
    std::size_t kept = 0;
    for (std::size_t record = 0; record < size(); ++record) {
        if (record < marked.size() && marked[record])
            continue;
        rowNumbers_[kept] = rowNumbers_[record];
        std::copy_n(cells_.begin() + std::ptrdiff_t(record * fieldCount_), fieldCount_,
                    cells_.begin() + std::ptrdiff_t(kept * fieldCount_));
        ++kept;
    }
    rowNumbers_.resize(kept);
    cells_.resize(kept * fieldCount_);
}

Identity identityOf(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return {};
    return {std::uint64_t(info.st_dev), std::uint64_t(info.st_ino)};
}

std::uint32_t commitCount(const std::string& path)
{
    // The header's first 100 bytes: the format versions at 18 and 19 (1 for
    // a rollback journal, 2 for a write-ahead log), the count at 24, big-endian.
    unsigned char header[100];
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return 0;
    const ssize_t got = ::pread(file, header, sizeof header, 0);
    ::close(file);
    if (got != ssize_t(sizeof header) || header[18] != 1 || header[19] != 1)
        return 0;
    return std::uint32_t(header[24]) << 24 | std::uint32_t(header[25]) << 16 | std::uint32_t(header[26]) << 8 |
           std::uint32_t(header[27]);
}

ReadResult read(const std::string& path, const Layout& layout, const TablePart* part)
{
    ReadResult result;
    result.records = Records(layout.fields.size());
    result.identity = identityOf(path);
    if (result.identity == Identity{}) {
        result.status = ReadStatus::Missing;
        return result;
    }
    Connection db;
    Schema schema = Schema::Foreign;
    int rc = db.open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
    if (rc == SQLITE_OK)
        rc = db.exec("BEGIN");
    if (rc == SQLITE_OK)
        rc = inspectSchema(db.get(), "main", layout, schema);
    if (rc == SQLITE_OK && schema == Schema::Ready)
        rc = readRecords(db.get(), layout, path, part, result.records);
    // Taken while the read transaction still keeps every commit out.
    if (rc == SQLITE_OK)
        result.commits = commitCount(path);
    if (rc == SQLITE_OK)
        rc = db.exec("COMMIT");
    if (rc != SQLITE_OK) {
        result.error = db.message();
        result.records = Records(layout.fields.size());
        result.status = saysNothingOfContent(rc) ? ReadStatus::Unavailable : ReadStatus::Damaged;
        return result;
    }
    result.status = schema == Schema::Ready   ? ReadStatus::Ok
                    : schema == Schema::Fresh ? ReadStatus::Fresh
                                              : ReadStatus::Damaged;
    if (schema == Schema::Foreign)
        result.error = "no table " + layout.table + " with the fields " + fieldList(layout);
    return result;
}

bool commit(const std::string& path, const Layout& layout, const std::vector<Change>& changes, const Identity& readFrom,
            std::string& error)
{
    return commit({{path, &layout, changes, readFrom}}, error);
}

bool commit(const std::vector<FileChanges>& files, std::string& error)
{
    if (files.empty())
        return true;
    Connection db;
    int rc = db.open(files.front().path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
    // The other files are attached to the first: SQLite then commits the
    // transaction in all of them or in none, through a super-journal that
    // names their journals, whenever the process dies.
    for (std::size_t i = 1; rc == SQLITE_OK && i < files.size(); ++i)
        rc = db.attach(files[i].path, schemaName(i));
    if (rc == SQLITE_OK)
        rc = db.exec("BEGIN IMMEDIATE");
    for (std::size_t i = 0; rc == SQLITE_OK && i < files.size(); ++i)
        rc = applyAll(db.get(), schemaName(i), files[i], error);
    if (rc == SQLITE_OK)
        rc = db.exec("COMMIT");
    if (rc != SQLITE_OK) {
        if (error.empty())
            error = db.message();
        return false;
    }
    return true;
}

}  // namespace table_file
