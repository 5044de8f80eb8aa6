// The small bar under the text that searches it forwards and backwards.
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

class FindBar : public QWidget {
    Q_OBJECT
public:
    explicit FindBar(QPlainTextEdit* text, QWidget* parent = nullptr);

    // Shows the bar with the search text selected, ready to type over.
    void open();
    void findNext();
    void findPrevious();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void find(bool backwards);

    QPlainTextEdit* text_;
    QLineEdit* searchText_;
    QLabel* message_;
};
