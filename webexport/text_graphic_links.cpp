// TextGraphic: its text links, between the editor's character attribute
// ("KNTextLink" over a range) and the link records of its HTML record.
#include "graphics/text_graphic.h"

#include "webexport/html_record.h"
#include "webexport/text_link_record.h"

#include "platform/rich_text.h"

#include <QTextDocument>

#include <algorithm>
#include <limits>

namespace moldra {

void TextGraphic::insertLinksIntoOffset(const LinkRecordList* list, QTextDocument& text, unsigned offset)
{
    if (!list)
        return;
    for (const std::shared_ptr<HTMLRecord>& record : *list) {
        const auto* link = dynamic_cast<const TextLinkRecord*>(record.get());
        if (!link)
            continue;
        // Records come from archives and other programs: the range is
        // clamped to the text and an empty one dropped.
        const QString value = TextLinkRecord::HREFLinksToDocPageNumber(link->HREF(), link->linksToThisDoc(),
            link->pageNumber());
        applyTextLink(text, qint64(link->start()) + qint64(offset), qint64(link->length()), value);
    }
}

void TextGraphic::insertLinksIntoEditingText(QTextDocument& text) const
{
    const std::shared_ptr<HTMLRecord> record = htmlRecord();
    insertLinksIntoOffset(record ? record->chapterList().get() : nullptr, text, 0);
}

std::shared_ptr<TextGraphic::LinkRecordList> TextGraphic::linkListInRangeInStorage(unsigned location, unsigned length,
    const QTextDocument& storage)
{
    auto list = std::make_shared<LinkRecordList>();
    list->reserve(4);
    const int from = int(std::min<unsigned>(location, unsigned(std::numeric_limits<int>::max())));
    const int count = int(std::min<unsigned>(length, unsigned(std::numeric_limits<int>::max())));
    for (const TextLinkRange& range : textLinksInRange(storage, from, count)) {
        std::shared_ptr<TextLinkRecord> record = TextLinkRecord::textLinkRecordFromString(range.link);
        if (!record)
            continue;
        record->setStart(range.start);
        record->setLength(unsigned(range.length));
        list->push_back(std::move(record));
    }
    if (list->empty())
        return nullptr;
    return list;
}

void TextGraphic::retrieveLinksListFromText(const QTextDocument& text)
{
    const std::shared_ptr<HTMLRecord> record = htmlRecord();
    if (!record)
        return;
    const int characters = std::max(0, text.characterCount() - 1);
    record->setChapterList(linkListInRangeInStorage(0, unsigned(characters), text));
}

std::shared_ptr<TextGraphic::LinkRecordList> TextGraphic::copyOfLinkRecords() const
{
    const std::shared_ptr<HTMLRecord> record = htmlRecord();
    if (!record || !record->chapterList())
        return nullptr;
    return std::make_shared<LinkRecordList>(*record->chapterList());
}

void TextGraphic::restoreLinkRecords(std::shared_ptr<HTMLRecord> record,
    const std::shared_ptr<const LinkRecordList>& links)
{
    // A list of the record's own, so that the one kept can be put back again.
    if (record)
        record->setChapterList(links ? std::make_shared<LinkRecordList>(*links) : nullptr);
    setHtmlRecord(std::move(record));
}

} // namespace moldra
