// The main window's elements by their stored names, and its definition.
// The controls keep the names under which the window was designed: the
// number-suffixed names say nothing, so each says here what it is.
#pragma once

#include "platform/window_definition.h"

inline constexpr ElementId MainWindow = 1000;

// Controls.
inline constexpr ElementId 源浏览框 = 1001;  // the zero-sized template browser; every tab's browser is a copy
inline constexpr ElementId 多功能条1 = 1002;  // the progress bar, laid over the status bar's second pane
inline constexpr ElementId 通用对话框1 = 1003;  // the open-page file dialog; never shown in the window
inline constexpr ElementId 工具条1 = 1004;  // the navigation toolbar: back, forward, stop, refresh, home
inline constexpr ElementId 状态条1 = 1005;  // the status bar, four panes (below)
inline constexpr ElementId 地址 = 1006;  // the address box with its drop-down list
inline constexpr ElementId 超级按钮2 = 1007;  // the go button: left click here, right click in a new tab
inline constexpr ElementId 高级选择夹1 = 1008;  // the tab strip, one tab per browser
inline constexpr ElementId 图片框1 = 1009;  // a decorative picture; nothing reads or binds it

// Menus and their items.
inline constexpr ElementId FileMenu = 1100;
inline constexpr ElementId NewTabItem = 1101;
inline constexpr ElementId FileSeparator1 = 1102;
inline constexpr ElementId OpenPageItem = 1103;
inline constexpr ElementId SaveAsItem = 1104;
inline constexpr ElementId FileSeparator2 = 1105;
inline constexpr ElementId PageSetupItem = 1106;
inline constexpr ElementId PrintItem = 1107;
inline constexpr ElementId PrintPreviewItem = 1108;
inline constexpr ElementId FileSeparator3 = 1109;
inline constexpr ElementId CloseMenu = 1110;
inline constexpr ElementId CloseCurrentPageItem = 1111;
inline constexpr ElementId CloseAllPagesItem = 1112;
inline constexpr ElementId FileSeparator4 = 1113;
inline constexpr ElementId ExitItem = 1114;
inline constexpr ElementId ViewMenu = 1200;
inline constexpr ElementId ViewSourceItem = 1201;
inline constexpr ElementId FavouritesMenu = 1300;
inline constexpr ElementId AddToFavouritesItem = 1301;
inline constexpr ElementId OrganiseFavouritesItem = 1302;
inline constexpr ElementId FavouritesSeparator1 = 1303;
inline constexpr ElementId MyFavouritesItem = 1304;
inline constexpr ElementId ToolsMenu = 1400;
inline constexpr ElementId SetDefaultBrowserItem = 1401;
inline constexpr ElementId ToolsSeparator1 = 1402;
inline constexpr ElementId InternetOptionsItem = 1403;
inline constexpr ElementId HelpMenu = 1500;
inline constexpr ElementId AboutItem = 1501;
inline constexpr ElementId TabContextMenu = 1600;
inline constexpr ElementId CloseTabItem = 1601;
inline constexpr ElementId TabContextSeparator1 = 1602;
inline constexpr ElementId NewTabPageItem = 1603;

// Panes of 状态条1.
inline constexpr int StatusTextPane = 0;
inline constexpr int ProgressPane = 1;
inline constexpr int LoadStatePane = 2;
inline constexpr int ZonePane = 3;

extern const WindowDef kMainWindowDefinition;
