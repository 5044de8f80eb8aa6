// Shared main of the test programs: Google Test first, then the platform with
// no command-line arguments of the program's own. A warning of the table
// service that a table was misused fails the test that caused it, so every
// test that reaches the favourites also guards how they are opened, closed
// and read.
#include <gtest/gtest.h>

#include <QString>
#include <QtGlobal>
#include <cstdio>

#include "platform/application.h"
#include "platform/testing.h"

namespace {

// A table opened while another was still open; a field the table has not.
constexpr const char* kTableMisuse[] = {"A table was still open", "has no field"};

QtMessageHandler qtHandler = nullptr;

void failOnTableMisuse(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg) {
        for (const char* misuse : kTableMisuse) {
            if (message.contains(QLatin1String(misuse)))
                ADD_FAILURE() << "The table service warned: " << message.toStdString();
        }
    }
    if (qtHandler)
        qtHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    qtHandler = qInstallMessageHandler(failOnTableMisuse);
    int platformArgc = 1;
    StartPlatform(platformArgc, argv);
    const int result = RUN_ALL_TESTS();
    testing_hooks::finishBackgroundWork();
    return result;
}
