// Table files on disk: SQLite databases, each holding one table whose records
// keep the order in which they were appended (their row numbers). Reading and
// writing are each one short transaction, so no lock is held between them and
// a second instance of the program waits only for the other's commit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tables.h"

namespace table_file {

// The table inside a file and its fields, in field order.
struct Layout {
    std::string table;
    std::vector<std::string> fields;
};

// The records of a table in table order, held compactly (the texts of all of
// them in one buffer), so that a table of many thousands of records loads and
// goes without an allocation for each. Every record has one value per field.
class Records {
public:
    Records() = default;
    explicit Records(std::size_t fieldCount) : fieldCount_(fieldCount) {}

    std::size_t size() const { return rowNumbers_.size(); }
    std::size_t fieldCount() const { return fieldCount_; }
    // The record's number in the file; 0 for one not yet in it.
    std::int64_t rowNumber(std::size_t record) const { return rowNumbers_[record]; }
    FieldValue value(std::size_t record, std::size_t field) const;
    std::vector<FieldValue> values(std::size_t record) const;

    void reserve(std::size_t records, std::size_t textBytes);
    // Adds a record with every field empty at the end.
    void append(std::int64_t rowNumber);
    void set(std::size_t record, std::size_t field, const FieldValue& value);
    void setText(std::size_t record, std::size_t field, std::string_view text);
    // Removes the records that the test marks, keeping the others in order.
    void removeIf(const std::vector<bool>& marked);

private:
    enum class Kind : std::uint8_t { Empty, Text, Integer, Real };
    struct Cell {
        Kind kind = Kind::Empty;
        std::uint64_t size = 0;  // of a text
        union {
            std::uint64_t offset = 0;  // of a text in texts_
            std::int64_t integer;
            double real;
        };
    };
    Cell& cell(std::size_t record, std::size_t field) { return cells_[record * fieldCount_ + field]; }

    std::size_t fieldCount_ = 0;
    std::vector<std::int64_t> rowNumbers_;
    std::vector<Cell> cells_;
    std::string texts_;
};

// Which file a path named when it was read, so that a commit can tell that
// the file has since been replaced by another.
struct Identity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const Identity&) const = default;
};

enum class ReadStatus {
    Ok,
    Missing,      // no file at the path
    Fresh,        // a database without any table yet, as a new file is
    Damaged,      // not a database, or one without the table and its fields
    Unavailable,  // locked for longer than the wait, unreadable, an I/O error
};

struct ReadResult {
    ReadStatus status = ReadStatus::Missing;
    Records records;  // only when Ok
    Identity identity;
    // The file's count of commits when the records were read, where the file
    // keeps one (see commitCount); 0 where it does not.
    std::uint32_t commits = 0;
    std::string error;  // what went wrong, for the log
};

// Reads every record of the layout's table in table order, in one read
// transaction; with a part, only that part (the other fields left empty).
// Never writes the file, except that SQLite rolls back a commit that was cut
// short, as every opener of the file must.
ReadResult read(const std::string& path, const Layout& layout, const TablePart* part = nullptr);

// One change of a commit.
struct Change {
    enum class Kind { Append, Update, Remove };
    Kind kind = Kind::Append;
    std::int64_t rowNumber = 0;      // Update, Remove
    std::vector<FieldValue> values;  // Append: every field; Update: the new values
    std::vector<bool> written;       // Update: which fields the values replace
};

// Applies the changes in one transaction, creating the file and its table
// when there is none yet. Updates and removals apply only while the file is
// still the one identified (a zero identity matches any). False, with the
// reason in `error`, when nothing was committed.
bool commit(const std::string& path, const Layout& layout, const std::vector<Change>& changes, const Identity& readFrom,
            std::string& error);

// One file's changes in a commit of several.
struct FileChanges {
    std::string path;
    const Layout* layout = nullptr;
    std::vector<Change> changes;
    Identity readFrom;
};

// Applies the changes to every file in one transaction: all of them are
// committed, or none is, even when the process dies halfway.
bool commit(const std::vector<FileChanges>& files, std::string& error);

// The identity of the file now at the path; zero when there is none.
Identity identityOf(const std::string& path);

// The count of commits that the file's header keeps, which every commit in
// the rollback journal that these files use changes; 0 when the file has none
// to read (missing, short, or a database that commits through a write-ahead
// log, which leaves the count alone).
std::uint32_t commitCount(const std::string& path);

// Waits until the part of a table being read ahead (PrefetchTable), if any,
// has been read; it stays there for the open it serves.
void finishReadAhead();

// How long an instance waits for another's commit before giving up: under a
// second, so that a window waiting on a file another program holds does not
// look hung; the command then says the file cannot be read now.
inline constexpr int kBusyWaitMilliseconds = 900;

}  // namespace table_file
