// The text decoder on any bytes: valid UTF-8 comes back unchanged (but for a
// leading byte-order mark), anything else decodes to some text.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "fuzz/check.h"
#include "platform/qt/storage/text_decoding.h"

namespace {

// Well-formed UTF-8 as Unicode defines it (no surrogates, nothing past
// U+10FFFF, no overlong forms), checked apart from the decoder under test.
bool wellFormedUtf8(const std::uint8_t* s, std::size_t n)
{
    for (std::size_t i = 0; i < n;) {
        const std::uint8_t b = s[i];
        std::size_t length = 0;
        std::uint8_t low = 0x80, high = 0xBF;
        if (b < 0x80)
            length = 1;
        else if (b >= 0xC2 && b <= 0xDF)
            length = 2;
        else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            if (b == 0xE0)
                low = 0xA0;
            if (b == 0xED)
                high = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            if (b == 0xF0)
                low = 0x90;
            if (b == 0xF4)
                high = 0x8F;
        } else
            return false;
        if (i + length > n)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const std::uint8_t c = s[i + k];
            if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF))
                return false;
        }
        i += length;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = text_decoding::decodeText(bytes);
    if (wellFormedUtf8(data, size)) {
        const QByteArray withoutMark = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
        FUZZ_REQUIRE(text.toUtf8() == withoutMark);
    } else {
        FUZZ_REQUIRE(!text.isEmpty());
    }
    return 0;
}
