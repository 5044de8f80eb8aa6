// The rename-directory dialog's elements by their stored names, and its
// definition. The favourite dialog has controls of the same names.
#pragma once

#include "platform/window_definition.h"

inline constexpr ElementId RenameDirectoryDialog = 4000;

namespace rename_directory_dialog {
inline constexpr ElementId 透明标签1 = 4001;  // the label "目录名称："
inline constexpr ElementId 编辑框1 = 4002;  // the directory's name
inline constexpr ElementId 按钮1 = 4003;  // the OK button "确定"
inline constexpr ElementId 按钮2 = 4004;  // the Cancel button "取消"
}  // namespace rename_directory_dialog

extern const WindowDef kRenameDirectoryDialogDefinition;
