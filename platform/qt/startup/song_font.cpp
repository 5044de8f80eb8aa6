#include "platform/qt/startup/song_font.h"

#include <QApplication>
#include <QFont>
#include <QStringList>

namespace song_font {

void use()
{
    // AR PL UMing is the nearest Song-style font on a Debian desktop, so every
    // Chinese text renders in a Song style. Its Latin letters are typewriter
    // shapes in which l, 1 and I are one stroke and O and 0 one ring, which
    // makes addresses hard to read; DejaVu Serif, a clear serif face that sits
    // well beside Song, comes first and draws letters and digits, and Qt takes
    // every character it lacks, the Chinese ones, from the next family that has it.
    const QStringList families{QStringLiteral("DejaVu Serif"), QStringLiteral("AR PL UMing CN"),
                               QStringLiteral("AR PL UMing TW"), QStringLiteral("Noto Serif CJK SC"),
                               QStringLiteral("Noto Sans CJK SC")};
    QFont::insertSubstitutions(QStringLiteral("宋体"), families);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    QApplication::setFont(font);
}

}  // namespace song_font
