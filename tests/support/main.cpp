// Shared main of the test programs: Google Test first, then the platform with
// no command-line arguments of the program's own.
#include <gtest/gtest.h>

#include "platform/application.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    int platformArgc = 1;
    StartPlatform(platformArgc, argv);
    return RUN_ALL_TESTS();
}
