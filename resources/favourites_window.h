// The favourites window's elements by their stored names, and its definition.
#pragma once

#include "platform/window_definition.h"

inline constexpr ElementId FavouritesWindow = 2000;
inline constexpr ElementId 树型框1 = 2001;  // the tree: root, directories, favourites

// The hidden pop-up menu of the tree's items.
inline constexpr ElementId ItemContextMenu = 2100;
inline constexpr ElementId ContextEditItem = 2101;
inline constexpr ElementId ItemContextSeparator1 = 2102;
inline constexpr ElementId ContextDeleteItem = 2103;

extern const WindowDef kFavouritesWindowDefinition;
