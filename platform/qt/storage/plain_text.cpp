// Case folding of UTF-8 names, on Qt's Unicode tables.
#include "platform/plain_text.h"

#include <algorithm>

#include "platform/qt/utf8.h"

namespace plain_text {
namespace {

bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::string folded(std::string_view name)
{
    // Text with any non-ASCII byte goes through Qt's Unicode case folding; pure ASCII is lowered
    // byte by byte.
    if (!isAscii(name))
        return toText(fromText(name).toCaseFolded());
    std::string result(name);
    for (char& c : result)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

bool sameName(std::string_view a, std::string_view b)
{
    // Identical bytes match at once, with no ASCII scan or conversion.
    if (a == b)
        return true;
    if (isAscii(a) && isAscii(b))
        return sameAscii(a, b);
    // Mixed or non-ASCII names are compared case-insensitively as Qt strings.
    return fromText(a).compare(fromText(b), Qt::CaseInsensitive) == 0;
}

}  // namespace plain_text
