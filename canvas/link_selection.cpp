/*
 * Writes and parses space-separated selection texts. Parsing splits the text, then checks the
 * leading tag, the piece count and each number, so a failed check gives nullopt and not a partial
 * result.
 */
#include "canvas/link_selection.h"

#include <QList>

#include <cmath>

namespace moldra {

namespace {

QList<QByteArray> pieces(const QByteArray& selection)
{
    // split keeps empty pieces, so a stray or doubled space fails either the count or the number
    // check.
    return selection.split(' ');
}

} // namespace

QByteArray rectangleSelection(const Rect& r)
{
    // The cast cuts toward zero: x 10.7 becomes 10, while width 20.5 plus 0.5 becomes 21 and width
    // 20.4 stays 20.
    auto whole = [](float v) { return QByteArray::number(qint64(v)); };
    return "0 " + whole(r.origin.x) + ' ' + whole(r.origin.y) + ' ' + whole(r.size.width + 0.5f) + ' '
        + whole(r.size.height + 0.5f);
}

QByteArray graphicsSelection(const std::vector<int>& identifiers)
{
    QByteArray text = "2 " + QByteArray::number(qint64(identifiers.size()));
    for (int identifier : identifiers)
        text += ' ' + QByteArray::number(identifier);
    return text;
}

bool isAllSelection(const QByteArray& selection)
{
    return selection == kAllSelection;
}

std::optional<Rect> selectionRectangle(const QByteArray& selection)
{
    const QList<QByteArray> p = pieces(selection);
    if (p.size() != 5 || p[0] != "0")
        return std::nullopt;
    float v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = p[i + 1].toFloat(&ok);
        // toFloat can accept words such as "inf" and "nan", so finiteness is tested apart from ok.
        if (!ok || !std::isfinite(v[i]))
            return std::nullopt;
    }
    return Rect(v[0], v[1], v[2], v[3]);
}

std::optional<std::vector<int>> selectionIdentifiers(const QByteArray& selection)
{
    const QList<QByteArray> p = pieces(selection);
    if (p.size() < 2 || p[0] != "2")
        return std::nullopt;
    bool ok = false;
    const qint64 count = p[1].toLongLong(&ok);
    // Checked before count sizes the reserve, so a huge N allocates nothing. "2 3 7 9" leaves two
    // pieces where three are claimed and is refused; "2 0" gives an empty list.
    if (!ok || count < 0 || count != p.size() - 2)
        return std::nullopt;
    std::vector<int> identifiers;
    identifiers.reserve(std::size_t(count));
    for (qsizetype i = 2; i < p.size(); ++i) {
        const int identifier = p[i].toInt(&ok);
        if (!ok)
            return std::nullopt;
        identifiers.push_back(identifier);
    }
    return identifiers;
}

} // namespace moldra
