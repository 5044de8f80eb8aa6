// The favourites store at scale: a table of many favourites (100,000 by
// default, one in ten visited more than ten times), then rounds of what the
// program does with it: the start-up search for the popular addresses, a
// search by name, and adding one favourite after two full searches, as the
// dialog's duplicate checks make them. Prints the median, min and max of each in milliseconds.
// Usage: favourites_store [favourites] [rounds]
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <QFileInfo>
#include <QTemporaryDir>

#include "app/globals.h"
#include "favourites/handlers.h"
#include "favourites/store.h"
#include "platform/tables.h"
#include "platform/testing.h"

namespace {

double millisecondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void report(const char* what, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    std::printf("%-44s median %8.1f ms   min %8.1f   max %8.1f\n", what, times[times.size() / 2], times.front(),
                times.back());
}

void fill(int count)
{
    OpenTable(FavouritesTablePath(), kFavouritesLayout);
    for (int i = 0; i < count; ++i) {
        AppendRecord();
        WriteField(field::目录名, "目录" + std::to_string(i % 50));
        WriteField(field::网页名, "收藏的网页 " + std::to_string(i));
        WriteField(field::网址, "https://www.example.com/section/page-" + std::to_string(i) + ".html");
        WriteField(field::热度, i % 10 == 0 ? FieldValue(12.0 + i % 7) : FieldValue(std::int64_t(1 + i % 10)));
    }
    CloseTable(kFavouritesAlias);
}

// PopularAddressList without the address box: the same search and reads,
// on the whole table or, as the program opens it, on the part it reads.
void popularSearch(std::size_t& listed, bool part)
{
    listed = 0;
    if (part)
        OpenTable(FavouritesTablePath(), kFavouritesLayout,
                  TablePart{.fields = {field::网址, field::热度}, .numberField = field::热度, .numberAbove = 10});
    else
        OpenTable(FavouritesTablePath(), kFavouritesLayout);
    if (FindRecord(MatchHeatAboveTen))
        for (int i = 0, count = RecordCount(); i < count; ++i) {
            listed += !FieldText(ReadField(field::网址)).empty();
            NextRecord();
        }
    CloseTable(kFavouritesAlias);
}

void addOne(int n)
{
    OpenTable(FavouritesTablePath(), kFavouritesLayout);
    editKey = "新的网页 " + std::to_string(n);
    // The dialog's second check compares addresses; any second full search costs the same.
    const bool duplicate = FindRecord(MatchPageNameToEditKey) || FindRecord(MatchDirectoryToEditKey);
    if (!duplicate) {
        AppendRecord();
        WriteField(field::目录名, std::string("新目录"));
        WriteField(field::网页名, editKey);
        WriteField(field::网址, "https://new.example/" + std::to_string(n));
        WriteField(field::热度, std::int64_t(1));
    }
    CloseTable(kFavouritesAlias);
}

}  // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 20;
    QTemporaryDir folder;
    testing_hooks::setProgramDirectory(folder.path().toStdString());
    testing_hooks::setMessageBoxResponder([](const std::string& text, int, const std::string&) {
        std::fprintf(stderr, "message: %s\n", text.c_str());
        return 0;
    });

    std::printf("%d favourites, %d rounds\n", count, rounds);
    std::printf("filling in one commit: %.1f ms\n", millisecondsOf([count] { fill(count); }));
    std::printf("file size: %.1f MiB\n", double(QFileInfo(folder.filePath("sc.edb")).size()) / (1 << 20));

    std::vector<double> whole, popular, byName, adding;
    std::size_t listed = 0, listedFromWhole = 0;
    for (int round = 0; round < rounds; ++round) {
        whole.push_back(millisecondsOf([&listedFromWhole] { popularSearch(listedFromWhole, false); }));
        popular.push_back(millisecondsOf([&listed] { popularSearch(listed, true); }));
        byName.push_back(millisecondsOf([count] {
            OpenTable(FavouritesTablePath(), kFavouritesLayout);
            editKey = "收藏的网页 " + std::to_string(count - 1);
            FindRecord(MatchPageNameToEditKey);
            CloseTable(kFavouritesAlias);
        }));
        adding.push_back(millisecondsOf([round] { addOne(round); }));
    }
    report("open + popular search + reads + close", whole);
    report("  the same on the part the program reads", popular);
    report("open + search by name (the last) + close", byName);
    report("add one (two searches, append, commit)", adding);
    std::printf("popular addresses listed: %zu (from the whole table: %zu)\n", listed, listedFromWhole);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory: %.1f MiB\n", double(usage.ru_maxrss) / 1024);
}
