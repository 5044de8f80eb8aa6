// morvane-inetcpl: the Internet options panel. It prints "clear-browsing-data"
// when the user asked for that, for the browser that started it to carry out.
#include <QApplication>
#include <cstdio>

#include "platform/qt/startup/song_font.h"
#include "platform/qt/startup/translations.h"
#include "tools/inetcpl/options_dialog.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("morvane-inetcpl"));
    translations::useChinese();
    song_font::use();
    OptionsDialog dialog;
    if (dialog.exec() == QDialog::Accepted && dialog.browsingDataToBeCleared()) {
        std::fputs("clear-browsing-data\n", stdout);
        std::fflush(stdout);
    }
    return 0;
}
