// The viewer's window: one text file shown read-only, with a find bar.
#pragma once

#include <QMainWindow>

class FindBar;
class QPlainTextEdit;

class NotepadWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit NotepadWindow(QWidget* parent = nullptr);

    // Shows the file's text; a file that cannot be read shows as empty.
    void openFile(const QString& path);

private:
    void placeOnScreen();
    void addShortcuts();

    QPlainTextEdit* text_;
    FindBar* findBar_;
};
