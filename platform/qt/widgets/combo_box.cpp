// The combo box service.
#include "platform/combo_box.h"

#include <QComboBox>
#include <QLineEdit>

#include "platform/qt/widgets/elements.h"
#include "platform/qt/widgets/next_paint.h"

namespace {

QComboBox* boxOf(ElementId id) { return elements::widgetAs<QComboBox>(id, "combo box"); }

}  // namespace

void AddressBoxMethod226(ElementId comboBox)
{
    // A long address shows from its beginning, where the host is. The box
    // is set so as pages load: its repaint waits for the window's next paint.
    QComboBox* box = boxOf(comboBox);
    if (box && box->lineEdit() && box->lineEdit()->cursorPosition() != 0)
        next_paint::change(box, [box] { box->lineEdit()->setCursorPosition(0); });
}

void SelectComboText(ElementId comboBox)
{
    QComboBox* box = boxOf(comboBox);
    if (!box || !box->lineEdit())
        return;
    box->setFocus(Qt::OtherFocusReason);
    box->lineEdit()->selectAll();
}

void AddComboItem(ElementId comboBox, std::string_view text) { AddComboItems(comboBox, {std::string(text)}); }

// The first entry of an empty box would become its text: the text stays.
void AddComboItems(ElementId comboBox, const std::vector<std::string>& texts)
{
    QComboBox* box = boxOf(comboBox);
    if (!box || texts.empty())
        return;
    QStringList entries;
    entries.reserve(qsizetype(texts.size()));
    for (const std::string& text : texts)
        entries.append(fromText(text));
    const QString current = box->currentText();
    box->addItems(entries);
    box->setEditText(current);
}

void ClearComboItems(ElementId comboBox)
{
    if (QComboBox* box = boxOf(comboBox))
        box->clear();
}

int ComboBoxMethod245(ElementId comboBox, std::string_view text)
{
    QComboBox* box = boxOf(comboBox);
    if (!box)
        return -1;
    const int index = box->findText(fromText(text), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        box->setCurrentIndex(index);
    return index;
}
