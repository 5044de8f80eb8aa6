// Commands on the current page and the tool commands: open, save as, page
// setup, print, print preview, view source, Internet options, about, exit.
#include "browser_window/handlers.h"
#include "platform/browser.h"
#include "platform/files.h"
#include "platform/network.h"
#include "platform/processes.h"
#include "platform/windows.h"
#include "resources/main_window.h"

namespace {

// The numbered system folder that holds the Windows programs.
enum : int { kSystemFolder = 10 };

constexpr const char* AboutPageAddress = "https://www.morvane.net/?web";
constexpr const char* ViewSourceTempFile = "c:\\qvtemp.txt";

// What view source says when it shows less than the page's whole source.
constexpr const char* SourceCutAtLimitText = "网页源文件超过 32 MB，只取得了前 32 MB。";
constexpr const char* SourceTimedOutText = "下载网页源文件超时，只取得了已收到的部分。";
constexpr const char* SourceNotFetchedText = "没有取得网页源文件。";

// The message for a download that brought less than the whole source; none
// when it brought it all.
const char* ShortSourceMessage(const Download& download)
{
    if (download.end == DownloadEnd::Complete)
        return nullptr;
    if (download.bytes.empty())
        return SourceNotFetchedText;
    return download.end == DownloadEnd::SizeLimit ? SourceCutAtLimitText : SourceTimedOutText;
}

}  // namespace

void OnMenuSaveAs() { ExecBrowserCommand(CurrentBrowser(), kSaveAs); }
void OnMenuPageSetup() { ExecBrowserCommand(CurrentBrowser(), kPageSetup); }
void OnMenuPrint() { ExecBrowserCommand(CurrentBrowser(), kPrint); }
void OnMenuPrintPreview() { ExecBrowserCommand(CurrentBrowser(), kPrintPreview); }

void OnMenuViewSource()
{
    const std::string address = ReadText(CurrentBrowser().element, Property::PageAddress);
    Download download = DownloadUrl(address);
    WriteFile(ViewSourceTempFile, download.bytes);
    const char* message = ShortSourceMessage(download);
    // The bytes go before the message waits for the user.
    download = {};
    if (message)
        MessageBox(message, kMessageBoxOk, "");
    RunProgram(std::string("notepad.exe ") + ViewSourceTempFile, false);
}

void OnMenuOpenPage()
{
    if (!ShowFileDialog(通用对话框1))
        return;
    OpenInNewTab(ReadText(通用对话框1, Property::FileName));
}

void OnMenuInternetOptions() { RunProgram(SystemFolderPath(kSystemFolder) + "control.exe inetcpl.cpl", true); }

void OnMenuAbout() { OpenInNewTab(AboutPageAddress); }

void OnMenuExit() { EndProgram(0); }
