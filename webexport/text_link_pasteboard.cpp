/*
 * Turns the links of a stretch of text into an archive for the pasteboard and reads such an
 * archive back into ranges. Writing collects link records from the text and archives them as one
 * array. Reading unarchives with a short list of permitted classes, checks the array and its
 * elements, and fits the ranges to the pasted length. A malformed archive is refused as a whole,
 * while a range that ends up empty is dropped singly.
 */
#include "webexport/text_link_pasteboard.h"

#include "graphics/text_graphic.h"
#include "webexport/text_link_record.h"

#include "platform/archive_error.h"
#include "platform/archive_objects.h"
#include "platform/archiver.h"
#include "platform/logging.h"
#include "platform/unarchiver.h"

#include <algorithm>

namespace moldra {

namespace {

// The common way out for refused data: it logs the reason, hands it to a caller that asked, and
// returns the empty result for the caller to pass on.
std::optional<std::vector<TextLinkRange>> refuse(QString* why, const QString& reason)
{
    qCWarning(lcApp).noquote() << "The links of the pasted text are left out:" << reason;
    if (why)
        *why = reason;
    return std::nullopt;
}

} // namespace

QByteArray archivedTextLinks(const QTextDocument& text, int from, int to)
{
    if (to <= from)
        return {};
    const std::shared_ptr<TextGraphic::LinkRecordList> links
        = TextGraphic::linkListInRangeInStorage(unsigned(std::max(0, from)), unsigned(to - from), text);
    // No links gives null, not an empty list, and becomes empty data.
    if (!links)
        return {};
    auto array = std::make_shared<ArrayObject>(std::vector<ObjectPtr>(links->begin(), links->end()));
    return Archiver::archivedDataWithRootObject(array);
}

std::optional<std::vector<TextLinkRange>> readPastedTextLinks(const QByteArray& data, int pastedLength, QString* why)
{
    ObjectPtr root;
    try {
        root = Unarchiver::unarchiveObjectWithData(data, { "ArrayObject", "TextLinkRecord", "StringObject" });
    } catch (const ArchiveError& error) {
        return refuse(why, QString::fromStdString(error.what()));
    }
    const auto array = std::dynamic_pointer_cast<ArrayObject>(root);
    if (!array)
        return refuse(why, QStringLiteral("the data holds no array of links"));
    // Each link covers a pasted character at least.
    if (array->elements().size() > std::size_t(std::max(0, pastedLength)))
        return refuse(why, QStringLiteral("%1 links for %2 characters").arg(array->elements().size()).arg(pastedLength));
    std::vector<TextLinkRange> ranges;
    ranges.reserve(array->elements().size());
    for (const ObjectPtr& element : array->elements()) {
        const auto* record = dynamic_cast<const TextLinkRecord*>(element.get());
        if (!record)
            return refuse(why, QStringLiteral("an element of the array is no link"));
        const QString link = TextLinkRecord::HREFLinksToDocPageNumber(record->HREF(), record->linksToThisDoc(),
            record->pageNumber());
        // Start and end are clamped separately, in 64 bits so that their sum cannot wrap. For 12
        // pasted characters, a link at 8 of length 10 becomes [8, 12); one at 15 becomes [12, 12)
        // and is dropped below. The upper bound is at least 1 here, since the count check let an
        // element through.
        const qint64 start = std::clamp<qint64>(record->start(), 0, pastedLength);
        const qint64 end = std::clamp<qint64>(qint64(record->start()) + qint64(record->length()), 0, pastedLength);
        if (end > start && !link.isEmpty())
            ranges.push_back({ int(start), int(end - start), link });
    }
    return ranges;
}

} // namespace moldra
