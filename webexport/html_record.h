// The link and export record of one graphic: where a click on it leads in
// the exported HTML (an outside address or a page of the same document), its
// ALT text and an alternate image address. A text graphic's record also keeps
// the links that cover ranges of its characters (TextLinkRecord).
//
// The record is archived inside the graphic, so its layout is part of the
// document format. This file also owns the naming rule of exported pages.
#pragma once

#include "graphics/graphic_records.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace moldra {

class DocumentTyphra;
class HTMLRecord;
class TextLinkRecord;

// The links of a text graphic (or the page summaries of a table of contents),
// shared between the record and whoever set it, as the record's list.
using HTMLRecordList = std::vector<std::shared_ptr<HTMLRecord>>;

class HTMLRecord : public HtmlRecordBase {
    MOLDRA_OBJECT(HTMLRecord)
public:
    // A record as an archive makes it, before initWithCoder. Code makes
    // records through one of the init operations below.
    HTMLRecord() = default;

    // The designated initialiser. A null href, comment or summary is stored as
    // the empty string.
    void initForHREFAndCommentAndChapterAndSummary(const QString& href, const QString& comment,
                                                   std::shared_ptr<HTMLRecord> chapter, const QString& summary);
    void initForHREFAndCommentAndChapter(const QString& href, const QString& comment,
                                         std::shared_ptr<HTMLRecord> chapter);
    void initForHREFAndCommentIsLocalPageNumber(const QString& href, const QString& comment, bool isLocal,
                                                int pageNumber);

    // A plain HTMLRecord (whatever the receiver's class) with the same href,
    // comment, chapter, summary, page number, local flag and alternate image;
    // the chapter list stays behind.
    std::shared_ptr<HTMLRecord> clone() const;

    // Null strings stand for nil.
    const QString& comment() const { return comment_; }
    const QString& summary() const { return summary_; }
    const std::shared_ptr<HTMLRecord>& chapter() const { return chapter_; }
    const QString& HREF() const { return href_; }
    const QString& altImageURL() const { return altImageURL_; }
    const std::shared_ptr<HTMLRecordList>& chapterList() const { return chapterList_; }
    int pageNumber() const { return pageNumber_; }
    bool linksToThisDoc() const { return linksToThisDoc_; }

    // Null or empty stores nil.
    void setHREF(const QString& href);
    void setAltImageURL(const QString& url);
    void setChapterList(std::shared_ptr<HTMLRecordList> list) { chapterList_ = std::move(list); }
    void setPageNumber(int pageNumber) { pageNumber_ = pageNumber; }
    void setLinksToThisDoc(bool local) { linksToThisDoc_ = local; }

    // The address written into the exported HTML: the stored href, or for a
    // link to a page of this document the HTML file name of that page.
    QString HREFForDoc(const DocumentTyphra* doc) const;
    // For a link to a page of this document, stores HREFForDoc as the href.
    void updateHREFForDoc(const DocumentTyphra* doc);

    // Keeps the list in ascending start order; equal starts keep the order in
    // which they were added.
    void addTextLink(std::shared_ptr<TextLinkRecord> link);
    void addPageSummary(std::shared_ptr<HTMLRecord> record);

    // The title of the page with the 0-based index: the document's own title
    // for it, else the name without extension followed by "_" and index + 1,
    // or the name alone for index -1 (a single-file export).
    static QString titleForCountNameDoc(int index, const QString& name, const DocumentTyphra* doc);
    // What a record asks of the document: the title of a page by its 0-based
    // index, and the document's name. The product's document class installs
    // them (the records are also built without it); no document, or none
    // installed, answers nothing.
    struct DocumentAnswers {
        QString (*titleForPage)(const DocumentTyphra* doc, int index) = nullptr;
        QString (*docName)(const DocumentTyphra* doc) = nullptr;
        int (*pageCount)(const DocumentTyphra* doc) = nullptr;
    };
    static void setDocumentAnswers(const DocumentAnswers& answers);
    // The document's number of pages; 0 for none.
    static int pageCountOf(const DocumentTyphra* doc);
    // The HTML file name of a page title: "" for "", else the title with
    // every character that is no letter, mark or digit replaced by "_", then
    // ".html". The result never holds a path separator.
    static QString hrefForTitle(const QString& title);
    // The file name of every page of the document in an export of a file a
    // page: pageFileNames of the pages' titles.
    // While an export writes every page into one file, pages are anchors
    // in it ("#page_<n>") instead.
    static std::vector<QString> pageFileNamesForDoc(const DocumentTyphra* doc);
    static void setPagesAsAnchors(bool anchors);
    // For its span, the document's page file names are worked out once, on
    // the first ask, and answered from then on: a page of an export asks for
    // them for every text and link on it, and nothing renames pages
    // meanwhile. Another document, or the other style of export, is worked
    // out as ever. Spans nest: each puts back what the one around it kept.
    class KeptPageFileNames {
    public:
        explicit KeptPageFileNames(const DocumentTyphra* doc);
        ~KeptPageFileNames();
        KeptPageFileNames(const KeptPageFileNames&) = delete;
        KeptPageFileNames& operator=(const KeptPageFileNames&) = delete;

    private:
        friend class HTMLRecord;
        const DocumentTyphra* doc_;
        bool anchors_ = false;
        std::optional<std::vector<QString>> names_;
        KeptPageFileNames* outer_;
    };

    void encodeWithCoder(Archiver& coder) const override;
    void initWithCoder(Unarchiver& coder) override;

private:
    static std::vector<QString> workOutPageFileNames(const DocumentTyphra* doc);

    QString comment_;
    QString href_;
    QString summary_;
    std::shared_ptr<HTMLRecord> chapter_;
    std::shared_ptr<HTMLRecordList> chapterList_;
    bool linksToThisDoc_ = false;
    std::int32_t pageNumber_ = 0;
    std::int32_t unused_INT = 0;
    QString altImageURL_;
};

// The HTML file names of pages of these titles, in order: hrefForTitle of
// each, made unique (a name an earlier page took, compared without case, gets
// "_2", "_3" ... before ".html"), never "TOC.html" or "index.html" (which the
// contents and the index take), never empty ("page_<n>.html") and never
// longer than a file name may be (the title cut short).
std::vector<QString> pageFileNames(const std::vector<QString>& titles);

// The bytes (UTF-8, as file names are written) a file name may take.
inline constexpr qsizetype kMaxFileNameBytes = 255;
// The stem, cut to whole characters where it must be, and the suffix: a
// file name of at most kMaxFileNameBytes.
QString fittedFileName(const QString& stem, const QString& suffix);

// The text with every character that is not a letter, mark or digit (of any
// script) replaced by "_"; the length in UTF-16 units stays the same.
QString addUnderscores(const QString& text);

} // namespace moldra
