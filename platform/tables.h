// Table files: the store of records that the favourites live in. One table is
// open at a time, under an alias; the record operations act on that table.
// Everything written between OpenTable and CloseTable is committed as one
// whole at CloseTable, so a change is in the file entirely or not at all.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// A field's value with its kind: empty (a field never written), a text, a
// whole number or a floating-point number.
using FieldValue = std::variant<std::monostate, std::string, std::int64_t, double>;

// A search condition: tests the current record (reading it with ReadField)
// and changes nothing.
using Condition = bool (*)();

// A field of a table, by its name. Only the constants that the tables' owner
// declares make one, so that a misspelt field does not compile.
struct TableField {
    std::string_view name;
    bool operator==(const TableField&) const = default;
};

// What a table file holds, as its owner declares it.
struct TableLayout {
    std::string_view alias;              // opened under it; the table's name in the file
    std::span<const TableField> fields;  // in field order
    std::string_view fileName;           // how the user is told which file is meant
};

// Where a table that was damaged, and so replaced, takes its records from:
// one record for each distinct text of a field of another table file, in the
// order in which that file first holds them, leaving one text out.
struct TableRecovery {
    std::string_view path;
    const TableLayout& layout;
    TableField field;
    std::string_view leftOut;
    std::string_view told;  // the sentence that tells the user it was done
};

// Opens the table file under the layout's alias: its first record is current
// and no search is active. A missing file is created empty; a damaged one is
// set aside under a free name (the user is told which) and a new one takes its
// place, empty or recovered as given. False when the file could not be read
// (locked past a short wait, unreadable, not a regular file): the table then
// acts as empty. Opening a table while another is open closes the other first.
bool OpenTable(std::string_view path, const TableLayout& layout);
// The same for a table that is recovered as given when it is found damaged.
bool OpenTable(std::string_view path, const TableLayout& layout, const TableRecovery& recovery);

// The part of a table that a routine reads, when it reads no more: only
// these fields come from the file (the others read as never written), and,
// with `numberAbove`, only the records whose field `numberField` holds a
// number greater than it, a value that holds no number counting as 0, as
// FieldNumber counts it. The records keep table order. A large table opens
// faster so; what is written to it is committed as in a whole table.
struct TablePart {
    std::vector<TableField> fields;
    TableField numberField;
    std::optional<double> numberAbove;
    bool operator==(const TablePart&) const = default;
};
// Opens the part of the table as OpenTable opens the whole: RecordCount,
// NextRecord and FindRecord then run over the records of the part.
bool OpenTable(std::string_view path, const TableLayout& layout, const TablePart& part);
// Starts reading the part of the table on a worker thread (creating a missing
// file, as an open does), for the OpenTable of that part that comes next:
// that open takes what was read if the file has not changed since, and reads
// it afresh otherwise. The open that comes next is the only one it serves.
void PrefetchTable(std::string_view path, const TableLayout& layout, const TablePart& part);
// Commits every change made since the table was opened, as one whole, and
// closes it. When the commit fails the user is told, and none of it is in the
// file. Another instance waits a moment for a commit, never for an open.
// Within a user action the commit waits for the action's end.
void CloseTable(std::string_view alias);

// One user action, which may change both tables: from BeginTableAction to
// its EndTableAction the commits of the tables closed are held, and a table
// opened again sees the action's own changes. EndTableAction commits them all
// in one transaction across the files, so that each file holds all of the
// action's changes or none of them; when it fails the user is told which
// files kept their content. When a table of the action could not be opened
// (OpenTable gave false), nothing of the action is committed. Actions nest:
// only the outermost end commits. False when anything was not committed.
void BeginTableAction();
bool EndTableAction();

// While a search is active, the number of selected records; otherwise the
// number of records in the table.
int RecordCount();
// The table's first record becomes current.
void FirstRecord();
// The next selected record (while a search is active) or the next record of
// the table becomes current.
void NextRecord();
// Tests the condition on every record in table order. The records that pass
// form the selection, fixed from now on; the first becomes current. False
// when none passed.
bool FindRecord(Condition condition);

// A field of the current record by its name, or by its number counted from 1
// in field order.
FieldValue ReadField(TableField field);
FieldValue ReadField(int number);
// Stores the value in the named field of the current record.
void WriteField(TableField field, const FieldValue& value);
// Stores the values in fields 1, 2, 3 of the current record (one to three of
// them); the other fields and the selection stay as they are.
void ModifyRecord(std::initializer_list<FieldValue> values);
// Adds a blank record at the end of the table and makes it current.
void AppendRecord();
// Marks the current record as deleted.
void DeleteRecord();
// Removes the marked records for good.
void PurgeDeletedRecords();

// A value read as a text: a text as it is, a field never written as ""; a
// number is a fault of the file, logged, and reads as "".
std::string FieldText(const FieldValue& value);
// A value read as a number, whatever numeric kind it has; a field never
// written reads as 0, and so does a text, which is logged as a fault.
double FieldNumber(const FieldValue& value);
