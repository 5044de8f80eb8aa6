// A read-only plain-text viewer in the manner of Windows Notepad.
#include "tools/notepad/notepad_window.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeySequence>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>
#include <QtDebug>

#include "platform/qt/storage/text_decoding.h"
#include "tools/notepad/find_bar.h"

namespace {

const QString kTitleEnding = QStringLiteral(" - 记事本");
// Room for a window manager's frame round the window: a title bar and borders.
const QSize kFrameAllowance(16, 48);

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "Cannot read" << path << file.errorString();
        return {};
    }
    return file.readAll();
}

}  // namespace

NotepadWindow::NotepadWindow(QWidget* parent)
    : QMainWindow(parent), text_(new QPlainTextEdit(this)), findBar_(new FindBar(text_, this))
{
    text_->setReadOnly(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(text_, 1);
    layout->addWidget(findBar_);
    findBar_->hide();
    setCentralWidget(central);
    setWindowTitle(QStringLiteral("无标题") + kTitleEnding);
    placeOnScreen();
    addShortcuts();
}

void NotepadWindow::placeOnScreen()
{
    // Left to itself, the window manager may put the window beside the
    // browser's, with its bottom off the screen. It opens in the middle of the
    // screen's free area instead, no larger than that area with room left
    // for the frame that the window manager adds.
    const QRect area = screen()->availableGeometry();
    const QSize size = QSize(800, 600).boundedTo(area.size() - kFrameAllowance);
    setGeometry(QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, size, area));
}

void NotepadWindow::openFile(const QString& path)
{
    text_->setPlainText(text_decoding::decodeText(readBytes(path)));
    setWindowTitle(QFileInfo(path).fileName() + kTitleEnding);
}

void NotepadWindow::addShortcuts()
{
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, findBar_, &FindBar::open);
    auto* findNext = new QShortcut(QKeySequence(Qt::Key_F3), this);
    connect(findNext, &QShortcut::activated, findBar_, &FindBar::findNext);
    auto* findPrevious = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), this);
    connect(findPrevious, &QShortcut::activated, findBar_, &FindBar::findPrevious);
}
