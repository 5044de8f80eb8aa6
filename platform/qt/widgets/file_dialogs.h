// What the program's file dialogs (open a page, save a page) share: dates in
// the program's language and columns wide enough for what they show.
#pragma once

class QFileDialog;

namespace file_dialogs {

// Call before the dialog shows.
void prepare(QFileDialog& dialog);

}  // namespace file_dialogs
