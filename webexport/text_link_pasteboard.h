// The links of copied text on the pasteboard ("KestrinLinkPBoard"): an
// archive whose root is an array of TextLinkRecord, each range counted from
// the start of the copied characters.
//
// The data may come from any program. It is read with only the array, the
// link records and the strings a record holds allowed to be made, the
// number of links bounded by the characters pasted, and every range clamped
// to the pasted characters; anything else refuses the whole data, so the
// text is pasted without links, and the reason is logged.
#pragma once

#include "platform/rich_text.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

class QTextDocument;

namespace moldra {

// The archive of the links over characters [from, to) of the text; empty
// when none lies there.
QByteArray archivedTextLinks(const QTextDocument& text, int from, int to);

// The links of pasteboard data over `pastedLength` characters, each clamped
// to them (empty ranges dropped); none, with the reason in `why`, when the
// data is no such archive.
std::optional<std::vector<TextLinkRange>> readPastedTextLinks(const QByteArray& data, int pastedLength,
    QString* why = nullptr);

} // namespace moldra
