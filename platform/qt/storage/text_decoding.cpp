// Guessing between UTF-8 and GB18030 for the bytes of a text file.
#include "platform/qt/storage/text_decoding.h"

#include <QStringDecoder>

namespace text_decoding {
namespace {

bool isValidUtf8(const QByteArray& bytes, QString& text)
{
    // Stateless: a sequence cut off at the end counts as an error, not as
    // the start of more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    text = decoder.decode(bytes);
    return !decoder.hasError();
}

QString decodeLegacy(const QByteArray& bytes)
{
    QStringDecoder decoder("GB18030", QStringDecoder::Flag::Stateless);
    if (decoder.isValid()) {
        // The decoder drops a character cut off at the very end instead of
        // replacing it. A line end, never part of a character, makes such a
        // tail show as a replacement character, as a bad byte elsewhere does.
        QString text = decoder.decode(bytes + '\n');
        text.chop(1);
        return text;
    }
    // Qt built without ICU knows no GB18030; Latin-1 keeps every byte visible.
    return QString::fromLatin1(bytes);
}

}  // namespace

QString decodeText(const QByteArray& bytes)
{
    QString text;
    if (isValidUtf8(bytes, text))
        return text;
    return decodeLegacy(bytes);
}

}  // namespace text_decoding
