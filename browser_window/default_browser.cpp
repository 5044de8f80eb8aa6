// The default-browser setting: the Tools menu item's check mark, the shell
// verbs in the classes root, and the settings file that remembers the choice.
#include "app/globals.h"
#include "browser_window/handlers.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "platform/windows.h"
#include "resources/main_window.h"

namespace {

constexpr const char* kClasses[] = {"htmlfile", "HTTP", "https", "InternetShortcut", "mhtmlfile"};
// The shell verb of our own.
constexpr const char* ProgramShellVerb = "e";

std::string SetupFile()
{
    return ProgramDirectory() + "\\setup.ini";
}

std::string CommandValue()
{
    return ProgramDirectory() + "\\" + ProgramFileName() + " %1";
}

void GiveRoleBack()
{
    WriteProperty(SetDefaultBrowserItem, Property::CheckMark, 0);
    for (const char* name : kClasses)
        WriteRegistryText(kClassesRoot, std::string(name) + "\\shell\\", "open");
    WriteFile(SetupFile(), TextToBytes("[setup]\r\nno\r\n"));
}

void TakeRole()
{
    WriteProperty(SetDefaultBrowserItem, Property::CheckMark, 1);
    const std::string command = CommandValue();
    for (const char* name : kClasses) {
        WriteRegistryText(kClassesRoot, std::string(name) + "\\shell\\", ProgramShellVerb);
        WriteRegistryText(kClassesRoot,
                          std::string(name) + "\\shell\\" + ProgramShellVerb + "\\command\\", command);
    }
    WriteFile(SetupFile(), TextToBytes("[setup]\r\nyes\r\n"));
}

// The line after the first "[setup]" line; a missing part reads as empty.
std::string SetupLine(const std::string& text)
{
    const std::vector<std::string> sections = SplitText(text, "[setup]\r\n");
    if (sections.size() < 2)
        return "";
    return SplitText(sections[1], "\r\n")[0];
}

}  // namespace

void ToggleDefaultBrowser()
{
    if (ReadNumber(SetDefaultBrowserItem, Property::CheckMark) == 1)
        GiveRoleBack();
    else
        TakeRole();
}

// While no settings file exists the user is asked at every start.
void CheckDefaultBrowserSetting()
{
    if (FileExists(SetupFile())) {
        setupFileText = ToText(ReadFile(SetupFile()));
        if (SetupLine(setupFileText) == "yes")
            WriteProperty(SetDefaultBrowserItem, Property::CheckMark, 1);
        return;
    }
    if (MessageBox("确定将Morvane浏览器设置为默认浏览器吗？", kMessageBoxYesNo, "友情提示：") == kAnswerYes)
        ToggleDefaultBrowser();
}
