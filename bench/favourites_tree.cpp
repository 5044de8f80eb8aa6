// The favourites tree on a large store: 100,000 favourites under 1,000
// directories (by default). Prints the time of a rebuild with the window open,
// of reading the names alone as it reads them (the floor under every rebuild)
// and from the whole table, and of opening the window until its tree has been
// painted. Run under an X display
// (xvfb-run); see bench/README.md.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "favourites/handlers.h"
#include "platform/application.h"
#include "favourites/store.h"
#include "platform/qt/widgets/elements.h"
#include "platform/testing.h"
#include "platform/tables.h"
#include "platform/tree_box.h"
#include "platform/windows.h"
#include "resources/favourites_window.h"
#include "support/wait.h"

namespace {

void writeStore(int directories, int favourites)
{
    OpenTable(DirectoriesTablePath(), kDirectoriesLayout);
    for (int d = 0; d < directories; ++d) {
        AppendRecord();
        WriteField(field::目录名称, "目录" + std::to_string(d));
    }
    CloseTable(kDirectoriesAlias);
    OpenTable(FavouritesTablePath(), kFavouritesLayout);
    for (int f = 0; f < favourites; ++f) {
        AppendRecord();
        WriteField(field::目录名, "目录" + std::to_string(f % directories));
        WriteField(field::网页名, "网页" + std::to_string(f));
        WriteField(field::网址, "http://127.0.0.1/page" + std::to_string(f) + ".html");
        WriteField(field::热度, std::int64_t(1));
    }
    CloseTable(kFavouritesAlias);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void report(const char* what, const std::vector<double>& ms)
{
    std::printf("%-44s median %8.1f ms   min %8.1f   max %8.1f   (%zu runs)\n", what, median(ms),
                *std::min_element(ms.begin(), ms.end()), *std::max_element(ms.begin(), ms.end()), ms.size());
}

// Milliseconds from the menu command until the tree has been painted once.
double openUntilPainted()
{
    QElapsedTimer timer;
    timer.start();
    OnMenuMyFavourites();
    QWidget* tree = elements::find(树型框1)->widget();
    double painted = -1;
    struct Watch : QObject {
        QElapsedTimer* timer;
        double* painted;
        bool eventFilter(QObject*, QEvent* event) override
        {
            // Stamped once the paint event has been handled.
            if (event->type() == QEvent::Paint && *painted < 0)
                QTimer::singleShot(0, [t = timer, p = painted] { *p = t->nsecsElapsed() / 1e6; });
            return false;
        }
    } watch;
    watch.timer = &timer;
    watch.painted = &painted;
    static_cast<QAbstractScrollArea*>(tree)->viewport()->installEventFilter(&watch);
    waitFor([&] { return painted >= 0; }, 60000);
    return painted;
}

}  // namespace

int main(int argc, char** argv)
{
    StartPlatform(argc, argv);
    const int favourites = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int directories = argc > 2 ? std::atoi(argv[2]) : 1000;
    const int runs = argc > 3 ? std::atoi(argv[3]) : 9;
    QTemporaryDir folder;
    testing_hooks::setProgramDirectory(folder.path().toStdString());

    QElapsedTimer timer;
    timer.start();
    writeStore(directories, favourites);
    std::printf("%d favourites under %d directories written in %.0f ms\n", favourites, directories,
                timer.nsecsElapsed() / 1e6);

    std::vector<double> open, rebuild, read, names;
    for (int run = 0; run < runs; ++run)
        open.push_back(openUntilPainted());
    std::printf("tree items: %d\n", TreeItemCount(树型框1));
    for (int run = 0; run < runs; ++run) {
        timer.restart();
        RebuildFavouritesTree();
        rebuild.push_back(timer.nsecsElapsed() / 1e6);
        QCoreApplication::processEvents();
        timer.restart();
        OpenTable(FavouritesTablePath(), kFavouritesLayout);
        for (int i = RecordCount(); i > 0; --i, NextRecord()) {
            FieldText(ReadField(1));
            FieldText(ReadField(2));
        }
        CloseTable(kFavouritesAlias);
        read.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        OpenTable(FavouritesTablePath(), kFavouritesLayout,
                  TablePart{.fields = {field::目录名, field::网页名}, .numberField = {}, .numberAbove = std::nullopt});
        for (int i = RecordCount(); i > 0; --i, NextRecord()) {
            FieldText(ReadField(1));
            FieldText(ReadField(2));
        }
        CloseTable(kFavouritesAlias);
        names.push_back(timer.nsecsElapsed() / 1e6);
    }
    report("window opened until its tree is painted", open);
    report("RebuildFavouritesTree, window open", rebuild);
    report("  of which at least: the names read as it reads them", names);
    report("both names read from the whole table", read);
    CloseWindow(FavouritesWindow);
    return 0;
}
