// Morvane: a small tabbed web browser with favourites.
#include "app/start.h"
#include "platform/application.h"

int main(int argc, char** argv)
{
    StartPlatform(argc, argv);
    StartProgram();
}
