// Shared main of the test programs: Google Test first, then the platform with
// no command-line arguments of the program's own.
#include <gtest/gtest.h>

#include "platform/application.h"
#include "platform/testing.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    int platformArgc = 1;
    StartPlatform(platformArgc, argv);
    const int result = RUN_ALL_TESTS();
    testing_hooks::finishBackgroundWork();
    return result;
}
