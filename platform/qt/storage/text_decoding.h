// Turning the bytes of a text file of unknown encoding into text: the pages
// the browser saves are UTF-8 or, from older Chinese sites, GB18030.
#pragma once

#include <QByteArray>
#include <QString>

namespace text_decoding {

// UTF-8 when the bytes are valid UTF-8 (a leading byte-order mark dropped),
// otherwise GB18030; bytes valid in neither become replacement characters.
QString decodeText(const QByteArray& bytes);

}  // namespace text_decoding
