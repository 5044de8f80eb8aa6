// Navigation from the address box, the go button and the toolbar. The text
// goes to the browser exactly as the box shows it; typed text that the
// browser could not load is answered with a message instead.
#include <string>

#include "browser_window/handlers.h"
#include "platform/combo_box.h"
#include "platform/windows.h"
#include "resources/main_window.h"

namespace {

// Whether the typed text loads a page. Otherwise the user is told why, and
// the text is back in the box, selected, to be corrected: a title event
// that came meanwhile has reset the box to the page's address.
bool LoadsAPage(const std::string& text)
{
    const AddressKind kind = KindOfAddress(text);
    if (kind == AddressKind::Page)
        return true;
    const std::string why =
        kind == AddressKind::Refused ? "这是让浏览器崩溃或停止响应的调试地址。" : "这不是网址，也不是存在的文件。";
    MessageBox("无法打开“" + text + "”：" + why, kMessageBoxOk, "");
    WriteProperty(地址, Property::Text, text);
    SelectComboText(地址);
    return false;
}

}  // namespace

void OnAddressBoxKeyDown(int keyCode)
{
    if (keyCode != kEnterKey)
        return;
    GoToAddress();
}

void OnAddressBoxEntryChosen() { GoToAddress(); }

void GoToAddress()
{
    const BrowserRef browser = CurrentBrowser();
    const std::string text = ReadText(地址, Property::Text);
    if (LoadsAPage(text))
        Navigate(browser, text);
}

void OnGoButtonRightClick()
{
    const std::string text = ReadText(地址, Property::Text);
    if (LoadsAPage(text))
        OpenInNewTab(text);
}

void OnNavToolbarButtonClick(int index)
{
    using Operation = void (*)(BrowserRef);
    static constexpr Operation kOperations[] = {GoBack, GoForward, StopLoading, Reload, GoHome};
    if (index < 0 || index >= int(std::size(kOperations)))
        return;
    kOperations[index](CurrentBrowser());
}
