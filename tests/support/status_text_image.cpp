// Draws the main window's status bar as it looks with a text in its first
// pane, for end-to-end tests that read the pane off the screen by comparing.
// Usage: morvane_status_text_image OUT.png WIDTH TEXT
#include <QApplication>
#include <QPixmap>
#include <algorithm>

#include "platform/application.h"
#include "platform/qt/widgets/controls.h"
#include "platform/status_bar.h"
#include "resources/main_window.h"

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    int platformArgc = 1;
    StartPlatform(platformArgc, argv);
    const auto& controls = kMainWindowDefinition.controls;
    const auto def = std::find_if(controls.begin(), controls.end(),
                                  [](const ControlDef& c) { return c.kind == ControlKind::StatusBar; });
    if (def == controls.end())
        return 1;
    StatusBar bar(def->panes, nullptr);
    QPalette palette = bar.palette();
    const Rgb background = kMainWindowDefinition.background;
    palette.setColor(QPalette::Window, QColor(background.r, background.g, background.b));
    bar.setPalette(palette);
    // As the layout leaves it: as wide as the window's client area, the
    // first pane taking what the three fixed panes leave.
    const int width = QString::fromUtf8(argv[2]).toInt();
    bar.resize(width, def->geometry.height);
    int fixed = 0;
    for (int pane = 1; pane < bar.paneCount(); ++pane)
        fixed += bar.paneWidth(pane);
    bar.setPaneWidth(StatusTextPane, width - fixed);
    bar.setPaneText(StatusTextPane, QString::fromUtf8(argv[3]));
    return bar.grab().save(QString::fromUtf8(argv[1])) ? 0 : 1;
}
