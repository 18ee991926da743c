#include "webexport/text_link_record.h"

#include "platform/archiver.h"
#include "platform/unarchiver.h"

#include <algorithm>
#include <limits>

namespace moldra {

MOLDRA_DEFINE_CLASS(TextLinkRecord, HTMLRecord, 0)

namespace {

const QString localPrefix = QStringLiteral("LOCAL");

// The integer at the start of the text as a number parser reads it: blanks
// skipped, an optional sign, then digits; 0 when no digit follows, clamped to
// the range of int when the digits run beyond it.
int leadingInt(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    long long value = 0;
    constexpr long long limit = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i)
        value = std::min(limit, value * 10 + (text.at(i).unicode() - u'0'));
    if (negative)
        return static_cast<int>(-value);
    return static_cast<int>(std::min<long long>(value, std::numeric_limits<int>::max()));
}

} // namespace

void TextLinkRecord::initForHREFAndCommentAndSummaryStartLengthLinksToDocPageNumber(
    const QString& href, const QString& comment, const QString& summary, int start, unsigned length, bool linksToDoc,
    int pageNumber)
{
    initForHREFAndCommentAndChapterAndSummary(href, comment, nullptr, summary);
    start_ = start;
    length_ = length;
    setLinksToThisDoc(linksToDoc);
    setPageNumber(pageNumber);
}

std::shared_ptr<TextLinkRecord> TextLinkRecord::copy() const
{
    auto copy = std::make_shared<TextLinkRecord>();
    copy->initForHREFAndCommentAndSummaryStartLengthLinksToDocPageNumber(HREF(), comment(), summary(), start_, length_,
                                                                         linksToThisDoc(), pageNumber());
    // The initialiser turns nil into the empty string; a copy keeps nil.
    if (HREF().isNull())
        copy->setHREF(QString());
    return copy;
}

QString TextLinkRecord::HREFLinksToDocPageNumber(const QString& href, bool local, int pageNumber)
{
    if (local)
        return localPrefix + u' ' + QString::number(pageNumber);
    return href;
}

bool TextLinkRecord::isLocal(const QString& link)
{
    return link.startsWith(localPrefix);
}

int TextLinkRecord::pageNumberForLink(const QString& link)
{
    if (!isLocal(link))
        return 1;
    // What follows "LOCAL" and the blank that HREFLinksToDocPageNumber writes.
    return leadingInt(link.mid(localPrefix.size() + 1));
}

std::shared_ptr<TextLinkRecord> TextLinkRecord::textLinkRecordFromString(const QString& link)
{
    auto record = std::make_shared<TextLinkRecord>();
    record->initForHREFAndCommentAndSummaryStartLengthLinksToDocPageNumber(link, QString(), QString(), 0, 0,
                                                                           isLocal(link), pageNumberForLink(link));
    return record;
}

void TextLinkRecord::encodeWithCoder(Archiver& coder) const
{
    HTMLRecord::encodeWithCoder(coder);
    // The length is unsigned but has always been stored as an int.
    coder.encodeValuesOfObjCTypes("ii", start_, static_cast<std::int32_t>(length_));
}

void TextLinkRecord::initWithCoder(Unarchiver& coder)
{
    HTMLRecord::initWithCoder(coder);
    std::int32_t start = 0, length = 0;
    coder.decodeValuesOfObjCTypes("ii", start, length);
    start_ = start;
    length_ = static_cast<std::uint32_t>(length);
}

} // namespace moldra
