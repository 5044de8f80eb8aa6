// The Internet options panel: edits the browser's home page in the registry
// store and asks for browsing data to be deleted.
#include "tools/inetcpl/options_dialog.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/registry.h"

namespace {

QString readHomePage()
{
    return QString::fromStdString(ReadRegistryText(kCurrentUser, kStartPageValue).value_or(std::string()));
}

}  // namespace

OptionsDialog::OptionsDialog(QWidget* parent)
    : QDialog(parent), homePage_(new QLineEdit(this)), savedHomePage_(readHomePage())
{
    setWindowTitle(QStringLiteral("Internet 选项"));
    homePage_->setText(savedHomePage_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(createHomePageGroup());
    layout->addWidget(createHistoryGroup());
    layout->addStretch(1);
    layout->addWidget(createButtons());
    resize(460, 340);
}

QWidget* OptionsDialog::createHomePageGroup()
{
    auto* group = new QGroupBox(QStringLiteral("主页"), this);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(new QLabel(QStringLiteral("可以更改用作主页的页。"), group));
    auto* label = new QLabel(QStringLiteral("地址(&R):"), group);
    label->setBuddy(homePage_);
    layout->addWidget(label);
    layout->addWidget(homePage_);
    auto* blank = new QPushButton(QStringLiteral("使用空白页(&B)"), group);
    connect(blank, &QPushButton::clicked, this, [this] { homePage_->setText(QStringLiteral("about:blank")); });
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(blank);
    layout->addLayout(row);
    return group;
}

QWidget* OptionsDialog::createHistoryGroup()
{
    auto* group = new QGroupBox(QStringLiteral("浏览历史记录"), this);
    auto* layout = new QVBoxLayout(group);
    auto* note = new QLabel(QStringLiteral("删除临时文件、历史记录、Cookie 和网站数据。"), group);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* remove = new QPushButton(QStringLiteral("删除(&D)..."), group);
    connect(remove, &QPushButton::clicked, this, &OptionsDialog::askToClearBrowsingData);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(remove);
    layout->addLayout(row);
    return group;
}

QWidget* OptionsDialog::createButtons()
{
    // Qt's translation captions OK and Cancel (确定, 取消); its Apply reads
    // 应用, without the access key that the panel's other buttons have.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* apply = buttons->addButton(QStringLiteral("应用(&A)"), QDialogButtonBox::ApplyRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &OptionsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &OptionsDialog::reject);
    connect(apply, &QPushButton::clicked, this, &OptionsDialog::saveHomePage);
    return buttons;
}

void OptionsDialog::askToClearBrowsingData()
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("删除浏览历史记录"),
                    QStringLiteral("是否删除临时文件、历史记录、Cookie 和网站数据？\n"
                                   "单击“删除”，再单击“Internet 选项”的“确定”，浏览器即删除它们。"),
                    QMessageBox::NoButton, this);
    QPushButton* remove = box.addButton(QStringLiteral("删除(&D)"), QMessageBox::AcceptRole);
    box.setDefaultButton(box.addButton(QMessageBox::Cancel));
    box.exec();
    if (box.clickedButton() == remove)
        clearBrowsingData_ = true;
}

bool OptionsDialog::saveHomePage()
{
    const QString homePage = homePage_->text().trimmed();
    if (homePage == savedHomePage_)
        return true;
    if (!WriteRegistryText(kCurrentUser, kStartPageValue, homePage.toStdString())) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("无法保存主页。"));
        return false;
    }
    savedHomePage_ = homePage;
    return true;
}

void OptionsDialog::accept()
{
    if (saveHomePage())
        QDialog::accept();
}
