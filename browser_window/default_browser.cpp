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

std::string SetupFile() { return ProgramDirectory() + "\\setup.ini"; }

std::string CommandValue() { return ProgramDirectory() + "\\" + ProgramFileName() + " %1"; }

// Every class back to the system's own verb; false when a write failed.
bool WriteSystemVerbs()
{
    bool stored = true;
    for (const char* name : kClasses)
        stored = WriteRegistryText(kClassesRoot, std::string(name) + "\\shell\\", "open") && stored;
    return stored;
}

// Every class to our verb and command; false at the first write that failed.
bool WriteOwnVerbs()
{
    const std::string command = CommandValue();
    for (const char* name : kClasses) {
        if (!WriteRegistryText(kClassesRoot, std::string(name) + "\\shell\\", ProgramShellVerb) ||
            !WriteRegistryText(kClassesRoot, std::string(name) + "\\shell\\" + ProgramShellVerb + "\\command\\",
                               command))
            return false;
    }
    return true;
}

// The mark and the settings file claim a setting only once it is stored: in
// the registry, on the desktop (which follows the registry's writes) and in
// the settings file. A setting stored in part goes back to where it was.
void ReportNotStored() { MessageBox("默认浏览器的设置无法保存，刚才的更改没有生效。", kMessageBoxOk, "错误"); }

void GiveRoleBack()
{
    if (!WriteSystemVerbs() || !WriteFile(SetupFile(), TextToBytes("[setup]\r\nno\r\n"))) {
        WriteOwnVerbs();  // what was given back of it is taken again
        ReportNotStored();
        return;
    }
    WriteProperty(SetDefaultBrowserItem, Property::CheckMark, 0);
}

void TakeRole()
{
    if (!WriteOwnVerbs() || !WriteFile(SetupFile(), TextToBytes("[setup]\r\nyes\r\n"))) {
        WriteSystemVerbs();  // what was stored of it goes back
        ReportNotStored();
        return;
    }
    WriteProperty(SetDefaultBrowserItem, Property::CheckMark, 1);
}

}  // namespace

std::string SetupLine(const std::string& text)
{
    const std::vector<std::string> sections = SplitText(text, "[setup]\r\n");
    if (sections.size() < 2)
        return "";
    return SplitText(sections[1], "\r\n")[0];
}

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
