// The main window as data: frame, controls, menus and event bindings.
// Moving a control or renaming a menu item is a change of one line here.
#include "resources/main_window.h"

#include "browser_window/handlers.h"
#include "favourites/handlers.h"

namespace {

constexpr Rgb kPaleGreen{226, 243, 192};
constexpr Font kSong12{"宋体", 12};
constexpr Font kSong14{"宋体", 14};

constexpr ToolbarButtonDef kNavButtons[] = {
    {"BackButton", "后退", 191},
    {"ForwardButton", "前进", 192},
    {"StopButton", "停止", 7},
    {"RefreshButton", "刷新", 122},
    {"HomeButton", "首页", 15},
};

constexpr StatusPaneDef kStatusPanes[] = {
    {"StatusTextPane", 200, 0, "载入中……"},
    {"ProgressPane", 144, -1, ""},
    {"LoadStatePane", 80, -1, ""},
    {"ZonePane", 80, 2, "Internet"},
};

constexpr Rgb kGoButtonColours[] = {{226, 243, 192}, {196, 236, 74}, {236, 233, 216}};

constexpr ControlDef kControls[] = {
    {.id = 源浏览框, .name = "源浏览框", .kind = ControlKind::Browser,
     .geometry = {8, 238, 0, 0}, .parent = 高级选择夹1},
    {.id = 多功能条1, .name = "多功能条1", .kind = ControlKind::ProgressBar,
     .geometry = {224, 624, 144, 24}, .image = "progress-fill", .font = kSong12},
    {.id = 通用对话框1, .name = "通用对话框1", .kind = ControlKind::FileDialog,
     .geometry = {608, 104, 40, 32}, .caption = "打开网页",
     .filter = "*.html|*.html|*.htm|*.htm|*.mht|*.mht|*.url|*.url"},
    {.id = 工具条1, .name = "工具条1", .kind = ControlKind::Toolbar,
     .geometry = {0, 0, 200, 40}, .background = kPaleGreen, .buttons = kNavButtons},
    {.id = 状态条1, .name = "状态条1", .kind = ControlKind::StatusBar,
     .geometry = {0, 676, 1014, 20}, .panes = kStatusPanes},
    {.id = 地址, .name = "地址", .kind = ControlKind::ComboBox,
     .geometry = {200, 10, 762, 30}, .font = kSong14,
     .foreground = {0, 0, 0}, .background = {255, 255, 255}},
    {.id = 超级按钮2, .name = "超级按钮2", .kind = ControlKind::SuperButton,
     .geometry = {967, 10, 45, 20}, .caption = "转 到",
     .hint = "左击：访问\r\n右击：新建标签页访问", .colours = kGoButtonColours},
    // The menus come here in the stored order; they are listed below.
    {.id = 高级选择夹1, .name = "高级选择夹1", .kind = ControlKind::TabStrip,
     .geometry = {0, 42, 568, 280}, .font = kSong12, .tabs = 1},
    {.id = 图片框1, .name = "图片框1", .kind = ControlKind::PictureBox,
     .geometry = {620, -48, 624, 216}, .image = "picture"},
};

constexpr MenuItemDef kMenus[] = {
    {FileMenu, "FileMenu", "文件", 0},
    {NewTabItem, "NewTabItem", "新建标签", FileMenu, OnMenuNewTab},
    {FileSeparator1, "FileSeparator1", "-", FileMenu},
    {OpenPageItem, "OpenPageItem", "打开", FileMenu, OnMenuOpenPage},
    {SaveAsItem, "SaveAsItem", "另存为", FileMenu, OnMenuSaveAs},
    {FileSeparator2, "FileSeparator2", "-", FileMenu},
    {PageSetupItem, "PageSetupItem", "页面设置", FileMenu, OnMenuPageSetup},
    {PrintItem, "PrintItem", "打印", FileMenu, OnMenuPrint},
    {PrintPreviewItem, "PrintPreviewItem", "打印预览", FileMenu, OnMenuPrintPreview},
    {FileSeparator3, "FileSeparator3", "-", FileMenu},
    {CloseMenu, "CloseMenu", "关闭", FileMenu},
    {CloseCurrentPageItem, "CloseCurrentPageItem", "当前页", CloseMenu, OnMenuCloseCurrentPage},
    {CloseAllPagesItem, "CloseAllPagesItem", "所有页", CloseMenu, OnMenuCloseAllPages},
    {FileSeparator4, "FileSeparator4", "-", FileMenu},
    {ExitItem, "ExitItem", "退出", FileMenu, OnMenuExit},
    {ViewMenu, "ViewMenu", "查看", 0},
    {ViewSourceItem, "ViewSourceItem", "源文件", ViewMenu, OnMenuViewSource},
    {FavouritesMenu, "FavouritesMenu", "收藏夹", 0},
    {AddToFavouritesItem, "AddToFavouritesItem", "添加到收藏夹", FavouritesMenu, OnMenuAddToFavourites},
    {OrganiseFavouritesItem, "OrganiseFavouritesItem", "整理收藏夹", FavouritesMenu, OnMenuOrganiseFavourites},
    {FavouritesSeparator1, "FavouritesSeparator1", "-", FavouritesMenu},
    {MyFavouritesItem, "MyFavouritesItem", "我的收藏夹", FavouritesMenu, OnMenuMyFavourites},
    {ToolsMenu, "ToolsMenu", "工具", 0},
    {SetDefaultBrowserItem, "SetDefaultBrowserItem", "设置为默认浏览器", ToolsMenu, ToggleDefaultBrowser},
    {ToolsSeparator1, "ToolsSeparator1", "-", ToolsMenu},
    {InternetOptionsItem, "InternetOptionsItem", "Internet选项", ToolsMenu, OnMenuInternetOptions},
    {HelpMenu, "HelpMenu", "帮助", 0},
    {AboutItem, "AboutItem", "关于", HelpMenu, OnMenuAbout},
    {TabContextMenu, "TabContextMenu", "标题右键", 0, nullptr, true},
    {CloseTabItem, "CloseTabItem", "关闭当前页", TabContextMenu, OnMenuCloseTab},
    {TabContextSeparator1, "TabContextSeparator1", "-", TabContextMenu},
    {NewTabPageItem, "NewTabPageItem", "新建标签页", TabContextMenu, OpenBlankTab},
};

constexpr EventBinding kBindings[] = {
    {MainWindow, Event::Created, OnMainWindowCreated},
    {MainWindow, Event::Resized, OnMainWindowResized},
    {源浏览框, Event::TitleChanged, OnBrowserTitleChanged},
    {源浏览框, Event::ProgressChanged, OnBrowserProgressChanged},
    {源浏览框, Event::LoadComplete, OnBrowserLoadComplete},
    {源浏览框, Event::StatusTextChanged, OnBrowserStatusTextChanged},
    {源浏览框, Event::NewWindowRequested, OnBrowserNewWindowRequested},
    {工具条1, Event::ButtonClicked, OnNavToolbarButtonClick},
    {地址, Event::KeyDown, OnAddressBoxKeyDown},
    {地址, Event::EntryChosen, OnAddressBoxEntryChosen},
    {超级按钮2, Event::Clicked, GoToAddress},
    {超级按钮2, Event::RightClick, OnGoButtonRightClick},
    {高级选择夹1, Event::CurrentTabChanged, OnTabChanged},
    {高级选择夹1, Event::TabHeaderHit, OnTabHeaderHit},
    {高级选择夹1, Event::DoubleClick, OnTabStripDoubleClick},
    {高级选择夹1, Event::TabRightClick, OnTabStripRightClick},
};

}  // namespace

const WindowDef kMainWindowDefinition{
    .id = MainWindow,
    .name = "MainWindow",
    .caption = "",
    .geometry = {50, 50, 1024, 750},
    .background = kPaleGreen,
    .resizable = true,
    .controls = kControls,
    .menus = kMenus,
    .bindings = kBindings,
};
