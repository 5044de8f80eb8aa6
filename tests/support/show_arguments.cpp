// Starts the platform with this program's own command line and prints what
// the program and Qt made of it, one item a line: each argument the program
// reads, each argument Qt kept, the layout direction and the widget style.
#include <QApplication>
#include <QStyle>
#include <QTextStream>

#include "platform/application.h"

int main(int argc, char** argv)
{
    StartPlatform(argc, argv);
    QTextStream out(stdout);
    for (const std::string& argument : CommandLineArguments())
        out << "argument " << QString::fromStdString(argument) << '\n';
    for (const QString& argument : QCoreApplication::arguments().mid(1))
        out << "qt " << argument << '\n';
    out << "direction " << (QGuiApplication::isRightToLeft() ? "rtl" : "ltr") << '\n';
    out << "style " << QApplication::style()->name() << '\n';
}
