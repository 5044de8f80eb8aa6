// Test support for the favourites: the two table files written and read back
// whole, and a user's hands on the modal dialogs.
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QWidget>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/tables.h"

struct StoredFavourite {
    std::string directory, name, address;
    FieldValue heat = std::int64_t{1};
    bool operator==(const StoredFavourite&) const = default;
};
void PrintTo(const StoredFavourite& favourite, std::ostream* out);
// A favourite record, visited once unless the heat says otherwise.
StoredFavourite favourite(std::string directory, std::string name, std::string address,
                          FieldValue heat = std::int64_t{1});

// Appends the favourites to the favourites table file, in order.
void appendFavourites(const std::vector<StoredFavourite>& favourites);
// Writes both table files in the program directory anew with these records.
void writeStore(const std::vector<std::string>& directories, const std::vector<StoredFavourite>& favourites);
// Every record of each table file, in table order.
std::vector<std::string> storedDirectories();
std::vector<StoredFavourite> storedFavourites();

// The favourites window's tree as "level text" per item, in item order.
std::vector<std::string> treeItems();

// The visible top-level window of that stored name, or nullptr.
QWidget* shownWindow(const char* name);
template <typename T>
T* controlOf(const char* window, const char* name)
{
    QWidget* w = shownWindow(window);
    return w ? w->findChild<T*>(QString::fromUtf8(name)) : nullptr;
}

// Runs the actions while open() waits in the modal window of that name, as a
// user's actions come. True when the window was still open after them; it is
// then closed from its title bar, so that open() returns.
bool whileModal(const char* window, const std::function<void()>& open, const std::function<void()>& actions);

// Typing into a box replaces its text, as after selecting it all.
void typeInto(QLineEdit* edit, const std::string& text);
// Chooses the entry from the opened list, as a user does with the keyboard.
void chooseEntry(QComboBox* box, const std::string& text);
QStringList entriesOf(const QComboBox* box);

struct sqlite3;

// Holds the table file locked as another program with BEGIN EXCLUSIVE does,
// until it goes out of scope or release() is called.
class LockedTableFile {
public:
    explicit LockedTableFile(const std::string& path);
    ~LockedTableFile() { release(); }
    LockedTableFile(const LockedTableFile&) = delete;
    LockedTableFile& operator=(const LockedTableFile&) = delete;
    bool locked() const { return locked_; }
    void release();

private:
    sqlite3* db_ = nullptr;
    bool locked_ = false;
};
