// The table service: from OpenTable to CloseTable the open table's records
// live in memory, and the changes made to them are written to the file in one
// commit at CloseTable. No lock on the file is held in between, so a second
// instance of the program is never kept waiting by a message box of this one.
#include "platform/tables.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <future>
#include <optional>
#include <set>

#include "platform/qt/system/paths.h"
#include "platform/qt/storage/store_file.h"
#include "platform/qt/storage/table_file.h"
#include "platform/qt/utf8.h"
#include "platform/windows.h"

namespace {

// The table as the file layer names it.
table_file::Layout fileLayout(const TableLayout& layout)
{
    table_file::Layout file{std::string(layout.alias), {}};
    for (const TableField& field : layout.fields)
        file.fields.emplace_back(field.name);
    return file;
}

struct OpenState {
    const TableLayout* table = nullptr;
    table_file::Layout layout;
    std::string path;
    table_file::Identity identity;
    table_file::Records records;
    // Per record: which fields were written since the open, and the mark of
    // DeleteRecord.
    std::vector<std::uint32_t> written;
    std::vector<bool> deleted;
    std::vector<table_file::Change> removals;
    bool changed = false;
    std::size_t current = 0;
    bool searchActive = false;
    std::vector<std::size_t> selection;
    std::size_t selectionPosition = 0;
};

// A part of a table being read ahead on a worker thread (PrefetchTable).
struct Prefetch {
    std::string path;
    const TableLayout* table = nullptr;
    TablePart part;
    std::future<table_file::ReadResult> result;
};

// The one open table, if any.
std::optional<OpenState> openTable;

// A user action in progress (BeginTableAction): the tables closed in it with
// their changes, committed together when the outermost action ends.
struct Action {
    int depth = 0;
    // A table of it could not be read: nothing of it is committed.
    bool abandoned = false;
    std::vector<OpenState> held;
};
Action action;
// The part read ahead for the next open, if any.
std::optional<Prefetch> prefetch;
// Damaged files that could not be set aside and of which the user was told.
std::set<std::string> reportedDamage;

void tell(const std::string& text, const char* title) { MessageBox(text, kMessageBoxOk, title); }

// Moves the damaged file, with any journal of its own, to a free name beside
// it; never over another file. The new name, or "" when it could not move.
std::string setAside(const std::string& path)
{
    const QString from = QFile::decodeName(path.c_str());
    const QString copy = store_file::freeDamagedCopyName(from);
    if (!QFile::rename(from, copy)) {
        qWarning() << "Cannot set the damaged table file" << from << "aside as" << copy;
        return {};
    }
    for (const char* journal : {"-journal", "-wal", "-shm"})
        if (QFileInfo::exists(from + QLatin1String(journal)) &&
            !QFile::rename(from + QLatin1String(journal), copy + QLatin1String(journal)))
            qWarning() << "Cannot set the journal" << from + QLatin1String(journal) << "aside";
    qWarning() << "Set the damaged table file" << from << "aside as" << copy;
    return QFile::encodeName(copy).toStdString();
}

bool createEmpty(const std::string& path, const table_file::Layout& layout)
{
    std::string error;
    if (table_file::commit(path, layout, {}, {}, error))
        return true;
    qWarning() << "Cannot create the table file" << QFile::decodeName(path.c_str()) << ":" << fromText(error);
    return false;
}

// A new file holding one record for each distinct text of the recovery's
// field, in the order in which its file first holds them; false, and no file
// made, when that file cannot be read or holds no such text.
bool createRecovered(const std::string& path, const table_file::Layout& layout, const TableRecovery& recovery)
{
    const std::string source = QFile::encodeName(paths::localPath(recovery.path)).toStdString();
    const table_file::Layout sourceLayout = fileLayout(recovery.layout);
    const table_file::ReadResult read = table_file::read(source, sourceLayout);
    const auto field = std::find(sourceLayout.fields.begin(), sourceLayout.fields.end(), recovery.field.name);
    if (read.status != table_file::ReadStatus::Ok || field == sourceLayout.fields.end())
        return false;
    std::set<std::string> seen{std::string(recovery.leftOut)};
    std::vector<table_file::Change> records;
    for (std::size_t record = 0; record < read.records.size(); ++record) {
        const FieldValue value = read.records.value(record, std::size_t(field - sourceLayout.fields.begin()));
        const auto* text = std::get_if<std::string>(&value);
        if (text && seen.insert(*text).second)
            records.push_back({table_file::Change::Kind::Append, 0, {*text}, {}});
    }
    std::string error;
    if (records.empty() || !table_file::commit(path, layout, records, {}, error))
        return false;
    qWarning() << "Recovered" << records.size() << "records of" << QFile::decodeName(path.c_str()) << "from"
               << QFile::decodeName(source.c_str());
    return true;
}

// Reads the table; a damaged file is set aside (the user is told where) and
// an empty one takes its place, so nothing is ever written over it.
table_file::ReadResult readOrStartAfresh(const std::string& path, const OpenState& table, const TablePart* part,
                                         const TableRecovery* recovery)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        table_file::ReadResult result = table_file::read(path, table.layout, part);
        if (result.status == table_file::ReadStatus::Missing || result.status == table_file::ReadStatus::Fresh) {
            createEmpty(path, table.layout);
            result.identity = table_file::identityOf(path);
        }
        if (result.status != table_file::ReadStatus::Damaged)
            return result;
        qWarning() << "Table file" << QFile::decodeName(path.c_str()) << "is damaged:" << fromText(result.error);
        if (table_file::identityOf(path) != result.identity)
            continue;  // another instance has already set it aside
        const std::string copy = setAside(path);
        if (copy.empty()) {
            if (reportedDamage.insert(path).second)
                tell(std::string(table.table->fileName) + "已损坏，无法读取：\n" + path +
                         "\n它也无法改名保留。在它被修复或移走之前，新的收藏无法保存。",
                     "错误");
            return result;
        }
        // The new file is in place before the user is told it is in use.
        const bool recovered = recovery && createRecovered(path, table.layout, *recovery);
        if (!recovered)
            createEmpty(path, table.layout);
        tell(std::string(table.table->fileName) + "已损坏，无法读取。原文件已保留为：\n" + copy +
                 (recovered ? "\n现已改用一个新的文件。" + std::string(recovery->told) : "\n现已改用一个新的空文件。"),
             "友情提示：");
    }
    table_file::ReadResult unsettled;
    unsettled.status = table_file::ReadStatus::Unavailable;
    unsettled.error = "the file keeps being replaced";
    return unsettled;
}

// The current record's index, or nothing when no record is current.
std::optional<std::size_t> currentRecord()
{
    if (!openTable || openTable->current >= openTable->records.size())
        return std::nullopt;
    return openTable->current;
}

int fieldIndex(std::string_view name)
{
    if (!openTable)
        return -1;
    const auto& fields = openTable->layout.fields;
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i] == name)
            return int(i);
    qWarning() << "Table" << fromText(openTable->table->alias) << "has no field" << fromText(name);
    return -1;
}

void writeAt(int index, const FieldValue& value)
{
    const auto record = currentRecord();
    if (!record || index < 0 || std::size_t(index) >= openTable->records.fieldCount())
        return;
    openTable->records.set(*record, std::size_t(index), value);
    openTable->written[*record] |= 1u << index;
    openTable->changed = true;
}

std::vector<table_file::Change> pendingChanges(const OpenState& table)
{
    std::vector<table_file::Change> changes = table.removals;
    for (std::size_t record = 0; record < table.records.size(); ++record) {
        const std::int64_t rowNumber = table.records.rowNumber(record);
        if (rowNumber == 0) {
            changes.push_back({table_file::Change::Kind::Append, 0, table.records.values(record), {}});
        } else if (table.written[record] != 0) {
            std::vector<bool> fields(table.records.fieldCount());
            for (std::size_t field = 0; field < fields.size(); ++field)
                fields[field] = (table.written[record] >> field) & 1u;
            changes.push_back(
                {table_file::Change::Kind::Update, rowNumber, table.records.values(record), std::move(fields)});
        }
    }
    return changes;
}

// "收藏夹文件" or "收藏夹文件和收藏目录文件", with the paths below.
std::string namesOf(const std::vector<const OpenState*>& tables, std::string& paths)
{
    std::string names;
    for (const OpenState* table : tables) {
        names += (names.empty() ? "" : "和") + std::string(table->table->fileName);
        paths += "\n" + table->path;
    }
    return names;
}

// Commits the tables' changes in one transaction; the user is told when it
// failed, and then none of them is in the files.
bool commitChanges(const std::vector<const OpenState*>& tables)
{
    std::vector<table_file::FileChanges> files;
    for (const OpenState* table : tables)
        files.push_back({table->path, &table->layout, pendingChanges(*table), table->identity});
    std::string error;
    if (table_file::commit(files, error))
        return true;
    std::string paths;
    const std::string names = namesOf(tables, paths);
    qWarning() << "Changes to" << fromText(paths) << "were not saved:" << fromText(error);
    if (tables.size() == 1)
        tell(names + "无法写入：" + paths + "\n刚才的更改没有保存。", "错误");
    else
        tell(names + "无法一起写入：" + paths + "\n刚才的更改一处也没有保存，这些文件都保持原样。", "错误");
    return false;
}

// Takes the held state of the file, if this action changed it already: a
// table opened again in the same action sees its own changes.
std::optional<OpenState> takeHeld(const std::string& path)
{
    for (auto held = action.held.begin(); held != action.held.end(); ++held)
        if (held->path == path) {
            OpenState state = std::move(*held);
            action.held.erase(held);
            return state;
        }
    return std::nullopt;
}

// Runs on the worker thread: nothing here may tell the user anything. A
// damaged file is left to the open, which sets it aside and says so.
table_file::ReadResult readAhead(const std::string& path, const table_file::Layout& layout, const TablePart& part)
{
    table_file::ReadResult result = table_file::read(path, layout, &part);
    if (result.status == table_file::ReadStatus::Missing || result.status == table_file::ReadStatus::Fresh) {
        createEmpty(path, layout);
        result = table_file::read(path, layout, &part);
    }
    return result;
}

// What the worker read for this open, while the file is still as it was read:
// the same file, with no commit since.
std::optional<table_file::ReadResult> takeReadAhead(const std::string& path, const TableLayout& layout,
                                                    const TablePart* part)
{
    if (!prefetch)
        return std::nullopt;
    Prefetch taken = std::move(*prefetch);
    prefetch.reset();
    if (taken.path != path || taken.table != &layout || !part || taken.part != *part)
        return std::nullopt;
    table_file::ReadResult result = taken.result.get();
    if (result.status != table_file::ReadStatus::Ok || result.commits == 0 ||
        table_file::identityOf(path) != result.identity || table_file::commitCount(path) != result.commits)
        return std::nullopt;
    return result;
}

bool openTableOrPart(std::string_view path, const TableLayout& layout, const TablePart* part,
                     const TableRecovery* recovery)
{
    if (openTable) {
        qWarning() << "A table was still open; it is closed first";
        CloseTable(openTable->table->alias);
    }
    const std::string localPath = QFile::encodeName(paths::localPath(path)).toStdString();
    if (std::optional<OpenState> held = action.depth > 0 ? takeHeld(localPath) : std::nullopt) {
        held->current = 0;
        held->searchActive = false;
        held->selection.clear();
        openTable = std::move(*held);
        return true;
    }
    OpenState state;
    state.table = &layout;
    state.layout = fileLayout(layout);
    state.path = localPath;
    std::optional<table_file::ReadResult> early = takeReadAhead(state.path, layout, part);
    table_file::ReadResult result = early ? std::move(*early) : readOrStartAfresh(state.path, state, part, recovery);
    if (result.status == table_file::ReadStatus::Unavailable)
        qWarning() << "Table file" << fromText(state.path) << "cannot be read now:" << fromText(result.error);
    state.identity = result.identity;
    state.records = std::move(result.records);
    state.written.assign(state.records.size(), 0);
    state.deleted.assign(state.records.size(), false);
    openTable = std::move(state);
    const bool read = result.status == table_file::ReadStatus::Ok || result.status == table_file::ReadStatus::Missing ||
                      result.status == table_file::ReadStatus::Fresh;
    if (!read && action.depth > 0)
        action.abandoned = true;
    return read;
}

}  // namespace

bool OpenTable(std::string_view path, const TableLayout& layout)
{
    return openTableOrPart(path, layout, nullptr, nullptr);
}

bool OpenTable(std::string_view path, const TableLayout& layout, const TableRecovery& recovery)
{
    return openTableOrPart(path, layout, nullptr, &recovery);
}

bool OpenTable(std::string_view path, const TableLayout& layout, const TablePart& part)
{
    return openTableOrPart(path, layout, &part, nullptr);
}

void PrefetchTable(std::string_view path, const TableLayout& layout, const TablePart& part)
{
    Prefetch next{QFile::encodeName(paths::localPath(path)).toStdString(), &layout, part, {}};
    next.result = std::async(std::launch::async, readAhead, next.path, fileLayout(layout), part);
    prefetch = std::move(next);
}

void CloseTable(std::string_view alias)
{
    if (!openTable)
        return;
    if (openTable->table->alias != alias)
        qWarning() << "CloseTable of" << fromText(alias) << "closes the open table"
                   << fromText(openTable->table->alias);
    // Closed before the commit: whatever runs while its failure is shown
    // finds no table open.
    OpenState closing = std::move(*openTable);
    openTable.reset();
    if (!closing.changed)
        return;
    if (action.depth > 0)
        action.held.push_back(std::move(closing));
    else
        commitChanges({&closing});
}

void BeginTableAction() { ++action.depth; }

bool EndTableAction()
{
    if (action.depth == 0 || --action.depth > 0)
        return true;
    if (openTable)
        CloseTable(openTable->table->alias);
    Action ended = std::move(action);
    action = Action{};
    if (ended.abandoned) {
        if (!ended.held.empty())
            qWarning() << "A table could not be read; the action's changes are dropped";
        return false;
    }
    std::vector<const OpenState*> tables;
    for (const OpenState& table : ended.held)
        tables.push_back(&table);
    return tables.empty() || commitChanges(tables);
}

int RecordCount()
{
    if (!openTable)
        return 0;
    return int(openTable->searchActive ? openTable->selection.size() : openTable->records.size());
}

void FirstRecord()
{
    if (!openTable)
        return;
    openTable->searchActive = false;
    openTable->current = 0;
}

void NextRecord()
{
    if (!openTable)
        return;
    OpenState& table = *openTable;
    if (!table.searchActive) {
        table.current = std::min(table.current + 1, table.records.size());
        return;
    }
    table.selectionPosition = std::min(table.selectionPosition + 1, table.selection.size());
    table.current = table.selectionPosition < table.selection.size() ? table.selection[table.selectionPosition]
                                                                     : table.records.size();
}

bool FindRecord(Condition condition)
{
    if (!openTable || !condition)
        return false;
    OpenState& table = *openTable;
    table.selection.clear();
    for (table.current = 0; table.current < table.records.size(); ++table.current)
        if (condition())
            table.selection.push_back(table.current);
    table.searchActive = !table.selection.empty();
    table.selectionPosition = 0;
    table.current = table.searchActive ? table.selection.front() : table.records.size();
    return table.searchActive;
}

FieldValue ReadField(TableField field) { return ReadField(fieldIndex(field.name) + 1); }

FieldValue ReadField(int number)
{
    const auto record = currentRecord();
    if (!record || number < 1 || std::size_t(number) > openTable->records.fieldCount())
        return {};
    return openTable->records.value(*record, std::size_t(number - 1));
}

void WriteField(TableField field, const FieldValue& value) { writeAt(fieldIndex(field.name), value); }

void ModifyRecord(std::initializer_list<FieldValue> values)
{
    int index = 0;
    for (const FieldValue& value : values)
        if (index < 3)
            writeAt(index++, value);
}

void AppendRecord()
{
    if (!openTable)
        return;
    OpenState& table = *openTable;
    table.records.append(0);
    table.written.push_back(0);
    table.deleted.push_back(false);
    table.current = table.records.size() - 1;
    table.searchActive = false;
    table.changed = true;
}

void DeleteRecord()
{
    if (const auto record = currentRecord()) {
        openTable->deleted[*record] = true;
        openTable->changed = true;
    }
}

void PurgeDeletedRecords()
{
    if (!openTable)
        return;
    OpenState& table = *openTable;
    std::vector<std::uint32_t> written;
    for (std::size_t record = 0; record < table.records.size(); ++record) {
        if (!table.deleted[record])
            written.push_back(table.written[record]);
        else if (table.records.rowNumber(record) != 0)
            table.removals.push_back({table_file::Change::Kind::Remove, table.records.rowNumber(record), {}, {}});
    }
    table.records.removeIf(table.deleted);
    table.written = std::move(written);
    table.deleted.assign(table.records.size(), false);
    table.searchActive = false;
    table.current = 0;
}

std::string FieldText(const FieldValue& value)
{
    if (const auto* text = std::get_if<std::string>(&value))
        return *text;
    if (!std::holds_alternative<std::monostate>(value))
        qWarning() << "A table field read as text holds a number";
    return {};
}

double FieldNumber(const FieldValue& value)
{
    if (const auto* number = std::get_if<std::int64_t>(&value))
        return double(*number);
    if (const auto* number = std::get_if<double>(&value))
        return *number;
    if (!std::holds_alternative<std::monostate>(value))
        qWarning() << "A table field read as a number holds no number; it counts as 0";
    return 0;
}

void table_file::finishReadAhead()
{
    if (prefetch && prefetch->result.valid())
        prefetch->result.wait();
}
