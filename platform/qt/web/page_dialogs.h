// The dialogs a page's script asks for (alert, confirm, prompt), in the
// program's own words. A page that asks without end cannot trap the user:
// from its second dialog on, a page's dialog offers to stop its dialogs, and
// closing the window from its title bar closes the dialogs and then the window.
#pragma once

#include <QString>

class QWidget;

namespace page_dialogs {

enum class Kind { Alert, Confirm, Prompt };

struct Request {
    Kind kind = Kind::Alert;
    QString title;  // the page's host
    QString message;
    QString defaultText;  // a prompt's
    bool offerToStop = false;
};

struct Answer {
    bool accepted = false;  // OK, not cancel
    QString text;           // what a prompt's box held
    bool stopAsking = false;  // the user ticked the offer to stop
};

// Shows the dialog over the window of `view` and waits for the user. A close
// request from the window system to that window ends the wait as a cancel
// and closes the window once every such dialog has gone. While the window is
// closing, no dialog shows and the answer is a cancel.
Answer ask(QWidget* view, const Request& request);

}  // namespace page_dialogs
