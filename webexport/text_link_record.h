// A link that covers a range of a text graphic's characters: an HTMLRecord
// plus the range's start and length, counted from the start of the text.
//
// In the text itself a link range carries the attribute "KNTextLink" whose
// value is the link text made by HREFLinksToDocPageNumber: "LOCAL <page>" for
// a page of the same document, else the address. The text graphic converts
// between those attribute runs and lists of these records.
#pragma once

#include "webexport/html_record.h"

#include <cstdint>
#include <memory>

namespace moldra {

class TextLinkRecord : public HTMLRecord {
    MOLDRA_OBJECT(TextLinkRecord)
public:
    TextLinkRecord() = default;

    // The HTMLRecord designated initialiser with no chapter, then the range,
    // the local flag and the page.
    void initForHREFAndCommentAndSummaryStartLengthLinksToDocPageNumber(const QString& href, const QString& comment,
                                                                        const QString& summary, int start,
                                                                        unsigned length, bool linksToDoc,
                                                                        int pageNumber);

    int start() const { return start_; }
    unsigned length() const { return length_; }
    void setStart(int start) { start_ = start; }
    void setLength(unsigned length) { length_ = length; }

    // A new record with the same href, comment, summary, range, local flag and
    // page; the alternate image, chapter and chapter list are not copied.
    // The three differ only in name (memory zones are not modelled).
    std::shared_ptr<TextLinkRecord> copy() const;
    std::shared_ptr<TextLinkRecord> mutableCopy() const { return copy(); }
    std::shared_ptr<TextLinkRecord> cloneTextLink() const { return copy(); }

    // The value stored under "KNTextLink": "LOCAL <page>" for a local link,
    // else the href itself.
    static QString HREFLinksToDocPageNumber(const QString& href, bool local, int pageNumber);
    // True when the link text begins with "LOCAL".
    static bool isLocal(const QString& link);
    // For a local link text the number written after "LOCAL " (0 when none
    // follows); 1 for any other text.
    static int pageNumberForLink(const QString& link);
    // A record for a link text with start and length 0; the caller sets them.
    static std::shared_ptr<TextLinkRecord> textLinkRecordFromString(const QString& link);

    void encodeWithCoder(Archiver& coder) const override;
    void initWithCoder(Unarchiver& coder) override;

private:
    std::int32_t start_ = 0;
    std::uint32_t length_ = 0;
};

} // namespace moldra
