// A second process for the table tests. Usage: table_writer PROGRAM-DIR MODE [N]
//   add N   adds the favourite numbered N once;
//   many N  adds N favourites, numbered from this process's id;
//   loop    adds favourites, counts visits, adds directories and removes the
//           oldest favourites until it is killed;
//   filed N adds the favourite numbered N under a new directory "新目录<N>",
//           both in one user action;
//   filedloop does the same with ever new numbers until it is killed;
//   rename OLD NEW  renames a directory and its favourites in one user action.
// Every favourite numbered n is ("目录<n%7>", "网页<n>", "http://example.com/<n>", 1),
// so that a reader can tell a whole favourite from a torn one. Each message the
// program would show is printed on one line of its own; the exit code is then 3.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QString>

#include "favourites/store.h"
#include "platform/tables.h"
#include "platform/testing.h"
#include "platform/windows.h"

namespace {

int messages = 0;

void addFavourite(long long n)
{
    OpenTable(FavouritesTablePath(), kFavouritesLayout);
    AppendRecord();
    WriteField(field::目录名, "目录" + std::to_string(n % 7));
    WriteField(field::网页名, "网页" + std::to_string(n));
    WriteField(field::网址, "http://example.com/" + std::to_string(n));
    WriteField(field::热度, std::int64_t(1));
    CloseTable(kFavouritesAlias);
}

void countVisitOfFirst()
{
    OpenTable(FavouritesTablePath(), kFavouritesLayout);
    if (RecordCount() > 0)
        WriteField(field::热度, FieldNumber(ReadField(field::热度)) + 1);
    CloseTable(kFavouritesAlias);
}

void addDirectory(long long n)
{
    OpenTable(DirectoriesTablePath(), kDirectoriesLayout);
    AppendRecord();
    WriteField(field::目录名称, "目录" + std::to_string(n));
    CloseTable(kDirectoriesAlias);
}

void removeOldestOfMany()
{
    OpenTable(FavouritesTablePath(), kFavouritesLayout);
    if (RecordCount() > 20) {
        DeleteRecord();
        PurgeDeletedRecords();
    }
    CloseTable(kFavouritesAlias);
}

// The favourite and its new directory, as the favourite dialog stores them.
void fileUnderNewDirectory(long long n)
{
    StoreAction action;
    if (!action.Open(kFavouritesTable))
        return;
    AppendRecord();
    WriteField(field::目录名, "新目录" + std::to_string(n));
    WriteField(field::网页名, "网页" + std::to_string(n));
    WriteField(field::网址, "http://example.com/" + std::to_string(n));
    WriteField(field::热度, std::int64_t(1));
    if (!action.Open(kDirectoriesTable))
        return;
    AppendRecord();
    WriteField(field::目录名称, "新目录" + std::to_string(n));
}

const char* oldName = "";
const char* newName = "";
bool fieldIs(TableField field, const char* text) { return FieldText(ReadField(field)) == text; }
bool directoryRecordIsOld() { return fieldIs(field::目录名称, oldName); }
bool favouriteIsFiledUnderOld() { return fieldIs(field::目录名, oldName); }

// As the rename dialog renames.
void renameDirectory()
{
    StoreAction action;
    if (!action.Open(kDirectoriesTable))
        return;
    if (FindRecord(directoryRecordIsOld))
        ModifyRecord({std::string(newName)});
    if (!action.Open(kFavouritesTable))
        return;
    if (FindRecord(favouriteIsFiledUnderOld))
        for (int i = 0, count = RecordCount(); i < count; ++i) {
            ModifyRecord({std::string(newName)});
            NextRecord();
        }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    testing_hooks::setProgramDirectory(argv[1]);
    testing_hooks::setMessageBoxResponder([](const std::string& text, int, const std::string&) {
        std::string line = text;
        std::replace(line.begin(), line.end(), '\n', ' ');
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
        ++messages;
        return int(kAnswerOk);
    });
    const std::string mode = argv[2];
    const long long count = argc > 3 ? std::atoll(argv[3]) : 0;
    const long long base = (long long)getpid() * 1000000;
    if (mode == "add")
        addFavourite(count);
    else if (mode == "many")
        for (long long i = 0; i < count && messages == 0; ++i)
            addFavourite(base + i);
    else if (mode == "filed")
        fileUnderNewDirectory(count);
    else if (mode == "filedloop")
        for (long long i = 0; messages == 0; ++i)
            fileUnderNewDirectory(base + i);
    else if (mode == "rename" && argc > 4) {
        oldName = argv[3];
        newName = argv[4];
        renameDirectory();
    } else if (mode == "loop")
        for (long long i = 0; messages == 0; ++i) {
            addFavourite(base + i);
            if (i % 3 == 0)
                countVisitOfFirst();
            if (i % 5 == 0)
                addDirectory(base + i);
            if (i % 11 == 0)
                removeOldestOfMany();
        }
    else
        return 2;
    return messages ? 3 : 0;
}
