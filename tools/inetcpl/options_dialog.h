// The "Internet 选项" window: the home page and deleting browsing history.
#pragma once

#include <QDialog>

class QLineEdit;

class OptionsDialog : public QDialog {
    Q_OBJECT
public:
    explicit OptionsDialog(QWidget* parent = nullptr);

    // Whether the user asked, and confirmed, to delete cookies, the cache and
    // the history; the browser does it once this panel has closed.
    bool browsingDataToBeCleared() const { return clearBrowsingData_; }

private:
    QWidget* createHomePageGroup();
    QWidget* createHistoryGroup();
    QWidget* createButtons();
    void askToClearBrowsingData();
    bool saveHomePage();
    void accept() override;

    QLineEdit* homePage_;
    QString savedHomePage_;
    bool clearBrowsingData_ = false;
};
