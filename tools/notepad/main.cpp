// morvane-notepad: shows the text file named on its command line, read-only.
#include <QApplication>

#include "platform/qt/startup/song_font.h"
#include "platform/qt/startup/translations.h"
#include "tools/notepad/notepad_window.h"

int main(int argc, char* argv[])
{
    // QApplication must exist before any widget is created.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("morvane-notepad"));
    translations::useChinese();
    song_font::use();
    NotepadWindow window;
    const QStringList arguments = QApplication::arguments();
    // Index 0 is the program itself; only the first argument after it is opened, and without one
    // the window stays empty with its default title.
    if (arguments.size() > 1)
        window.openFile(arguments.at(1));
    window.show();
    return app.exec();
}
