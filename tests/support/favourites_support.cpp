// Test support for the favourites.
#include "support/favourites_support.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>
#include <QTimer>

#include <sqlite3.h>

#include "favourites/store.h"
#include "platform/tree_box.h"
#include "resources/favourites_window.h"

StoredFavourite favourite(std::string directory, std::string name, std::string address, FieldValue heat)
{
    return {std::move(directory), std::move(name), std::move(address), std::move(heat)};
}

void PrintTo(const StoredFavourite& f, std::ostream* out)
{
    *out << "{" << f.directory << ", " << f.name << ", " << f.address << ", ";
    if (const auto* i = std::get_if<std::int64_t>(&f.heat))
        *out << "integer " << *i;
    else if (const auto* d = std::get_if<double>(&f.heat))
        *out << "double " << *d;
    else
        *out << "no number";
    *out << "}";
}

namespace {

// Empties the table open now.
void deleteAllRecords()
{
    FirstRecord();
    for (int i = RecordCount(); i > 0; --i) {
        DeleteRecord();
        NextRecord();
    }
    PurgeDeletedRecords();
}

}  // namespace

void writeStore(const std::vector<std::string>& directories, const std::vector<StoredFavourite>& favourites)
{
    OpenTable(DirectoriesTablePath(), kDirectoriesLayout);
    deleteAllRecords();
    for (const std::string& name : directories) {
        AppendRecord();
        WriteField(field::目录名称, name);
    }
    CloseTable(kDirectoriesAlias);
    OpenTable(FavouritesTablePath(), kFavouritesLayout);
    deleteAllRecords();
    CloseTable(kFavouritesAlias);
    appendFavourites(favourites);
}

void appendFavourites(const std::vector<StoredFavourite>& favourites)
{
    OpenTable(FavouritesTablePath(), kFavouritesLayout);
    for (const StoredFavourite& f : favourites) {
        AppendRecord();
        WriteField(field::目录名, f.directory);
        WriteField(field::网页名, f.name);
        WriteField(field::网址, f.address);
        WriteField(field::热度, f.heat);
    }
    CloseTable(kFavouritesAlias);
}

std::vector<std::string> storedDirectories()
{
    std::vector<std::string> names;
    OpenTable(DirectoriesTablePath(), kDirectoriesLayout);
    for (int i = RecordCount(); i > 0; --i) {
        names.push_back(FieldText(ReadField(field::目录名称)));
        NextRecord();
    }
    CloseTable(kDirectoriesAlias);
    return names;
}

std::vector<StoredFavourite> storedFavourites()
{
    std::vector<StoredFavourite> records;
    OpenTable(FavouritesTablePath(), kFavouritesLayout);
    for (int i = RecordCount(); i > 0; --i) {
        records.push_back({FieldText(ReadField(field::目录名)), FieldText(ReadField(field::网页名)),
                           FieldText(ReadField(field::网址)), ReadField(field::热度)});
        NextRecord();
    }
    CloseTable(kFavouritesAlias);
    return records;
}

std::vector<std::string> treeItems()
{
    std::vector<std::string> items;
    for (int i = 0; i < TreeItemCount(树型框1); ++i)
        items.push_back(std::to_string(TreeItemLevel(树型框1, i)) + " " + TreeItemText(树型框1, i));
    return items;
}

QWidget* shownWindow(const char* name)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QString::fromUtf8(name) && widget->isVisible())
            return widget;
    return nullptr;
}

bool whileModal(const char* window, const std::function<void()>& open, const std::function<void()>& actions)
{
    bool stillOpen = false;
    QTimer::singleShot(0, [&] {
        actions();
        if (QWidget* w = shownWindow(window)) {
            stillOpen = true;
            w->close();
        }
    });
    open();
    return stillOpen;
}

void typeInto(QLineEdit* edit, const std::string& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    // Chinese text comes from an input method, committed whole.
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromStdString(text));
    QApplication::sendEvent(edit, &commit);
}

void chooseEntry(QComboBox* box, const std::string& text)
{
    const int index = box->findText(QString::fromStdString(text), Qt::MatchExactly | Qt::MatchCaseSensitive);
    box->showPopup();
    QAbstractItemView* view = box->view();
    view->setCurrentIndex(view->model()->index(index, 0));
    QTest::keyClick(view, Qt::Key_Return);
}

QStringList entriesOf(const QComboBox* box)
{
    QStringList entries;
    for (int i = 0; i < box->count(); ++i)
        entries << box->itemText(i);
    return entries;
}

LockedTableFile::LockedTableFile(const std::string& path)
{
    if (sqlite3_open(path.c_str(), &db_) == SQLITE_OK)
        locked_ = sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
}

void LockedTableFile::release()
{
    if (db_) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }
    db_ = nullptr;
    locked_ = false;
}
