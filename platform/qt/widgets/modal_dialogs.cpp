// The modal dialogs: message boxes and the file dialog, each of which a test
// may answer in place of the user.
#include "platform/qt/widgets/modal_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <functional>

#include "platform/qt/widgets/file_dialogs.h"
#include "platform/qt/widgets/frame.h"
#include "platform/testing.h"
#include "platform/windows.h"

namespace {

std::function<int(const std::string&, int, const std::string&)> messageBoxResponder;
std::function<std::string(const std::string&)> fileDialogResponder;

class FileDialogElement : public Element {
public:
    FileDialogElement(ElementId id, const ControlDef& def) : Element(id, id), title_(fromText(def.caption))
    {
        const QStringList parts = fromText(def.filter).split(QLatin1Char('|'));
        for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
            filters_ << (parts[i] == parts[i + 1] ? parts[i] : QStringLiteral("%1 (%2)").arg(parts[i], parts[i + 1]));
    }
    QString text(Property property) const override { return property == Property::FileName ? fileName_ : QString(); }
    bool show(QWidget* parent)
    {
        if (fileDialogResponder) {
            fileName_ = fromText(fileDialogResponder(toText(title_)));
            return !fileName_.isEmpty();
        }
        QFileDialog dialog(parent, title_);
        file_dialogs::prepare(dialog);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilters(filters_);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        fileName_ = dialog.selectedFiles().constFirst();
        return true;
    }
    QStringList filters() const { return filters_; }

private:
    QString title_;
    QStringList filters_;
    QString fileName_;
};

}  // namespace

std::unique_ptr<Element> makeFileDialogElement(const ControlDef& def)
{
    return std::make_unique<FileDialogElement>(def.id, def);
}

int MessageBox(std::string_view text, int style, std::string_view title)
{
    if (messageBoxResponder)
        return messageBoxResponder(std::string(text), style, std::string(title));
    // Styles 0 and 4 carry no icon flag, so the box shows none. The box
    // belongs to the window the user is working in, so that it shows over
    // that window and stays in front of it.
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner)
        owner = QApplication::activeWindow();
    QMessageBox box(QMessageBox::NoIcon, fromText(title), fromText(text), QMessageBox::NoButton, owner);
    // A box without a title of its own shows none, not the program's name.
    keepEmptyNameEmpty(&box);
    // The standard buttons' captions come from Qt's Chinese translation:
    // 是(&Y), 否(&N) and 确定. No is also the answer of Escape and of closing.
    if (style == kMessageBoxYesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes ? kAnswerYes : kAnswerNo;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return kAnswerOk;
}

bool ShowFileDialog(ElementId dialog)
{
    auto* element = elements::findAs<FileDialogElement>(dialog);
    if (!element)
        return false;
    const Element* window = elements::find(element->window);
    return element->show(window ? window->widget() : nullptr);
}

namespace testing_hooks {

void setMessageBoxResponder(std::function<int(const std::string&, int, const std::string&)> r)
{
    messageBoxResponder = std::move(r);
}

void setFileDialogResponder(std::function<std::string(const std::string&)> responder)
{
    fileDialogResponder = std::move(responder);
}

}  // namespace testing_hooks
