// Network download.
#pragma once

#include <cstddef>
#include <string_view>

#include "files.h"

// A download keeps no more than this many bytes.
inline constexpr std::size_t kDownloadLimit = 32 * 1024 * 1024;

// How a download ended.
enum class DownloadEnd {
    Complete,   // the whole answer
    SizeLimit,  // more was coming when kDownloadLimit bytes had arrived
    TimedOut,   // the time ran out; the bytes are those that came before
    Failed,     // no answer, or one broken off: no bytes
};

struct Download {
    Bytes bytes;  // as received, unchanged
    DownloadEnd end = DownloadEnd::Failed;
};

// The bytes at an http, https or file address, up to kDownloadLimit and for
// as long as the time-out allows. The windows keep painting but take no input
// meanwhile.
Download DownloadUrl(std::string_view address);
