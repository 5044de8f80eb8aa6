// The favourite dialog's elements by their stored names, and its definition.
// The rename dialog has controls of the same names, hence the namespace.
#pragma once

#include "platform/window_definition.h"

inline constexpr ElementId FavouriteDialog = 3000;

namespace favourite_dialog {
inline constexpr ElementId 透明标签1 = 3001;  // the label "网站标题："
inline constexpr ElementId 编辑框1 = 3002;  // the favourite's name
inline constexpr ElementId 透明标签2 = 3003;  // the label "网站地址："
inline constexpr ElementId 编辑框2 = 3004;  // its address
inline constexpr ElementId 透明标签3 = 3005;  // the label "收藏分类："
inline constexpr ElementId 组合框1 = 3006;  // its directory
inline constexpr ElementId 编辑框3 = 3007;  // the name of a new directory
inline constexpr ElementId 按钮1 = 3008;  // the OK button "确定"
inline constexpr ElementId 按钮2 = 3009;  // the Cancel button "取消"
}  // namespace favourite_dialog

extern const WindowDef kFavouriteDialogDefinition;
