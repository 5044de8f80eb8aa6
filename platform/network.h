// Network download.
#pragma once

#include <optional>
#include <string_view>

#include "files.h"

// The bytes at an http, https or file address; nothing when the fetch fails
// or takes too long. The windows keep painting but take no input meanwhile.
std::optional<Bytes> DownloadUrl(std::string_view address);
