#include "webexport/html_record.h"

#include "webexport/text_link_record.h"

#include "platform/archive_error.h"
#include "platform/archive_objects.h"
#include "platform/archiver.h"
#include "platform/unarchiver.h"

#include <QChar>
#include <QSet>

#include <algorithm>
#include <optional>

namespace moldra {

MOLDRA_DEFINE_CLASS(HTMLRecord, Object, 10)

namespace {

HTMLRecord::DocumentAnswers documentAnswers;

// No document answers none, as a message to nobody does.
QString documentTitleForPage(const DocumentTyphra* doc, int index)
{
    return doc && documentAnswers.titleForPage ? documentAnswers.titleForPage(doc, index) : QString();
}

QString documentName(const DocumentTyphra* doc)
{
    return doc && documentAnswers.docName ? documentAnswers.docName(doc) : QString();
}

// A string that is empty but not nil.
QString emptyString() { return QString(""); }

QString nilToEmpty(const QString& s) { return s.isNull() ? emptyString() : s; }

// The path without the extension of its last component; a leading dot of a
// name does not start an extension, and trailing separators are dropped first.
QString withoutPathExtension(QString path)
{
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot > slash + 1)
        path.truncate(dot);
    return path;
}

// Text as the archive's C strings carry it; nil stays nil.
std::optional<QByteArray> cString(const QString& s)
{
    if (s.isNull())
        return std::nullopt;
    return s.toUtf8();
}

// A null C string reads as the empty string.
QString fromCString(const std::optional<QByteArray>& bytes)
{
    if (!bytes)
        return emptyString();
    return nilToEmpty(QString::fromUtf8(*bytes));
}

bool isAlphanumeric(char32_t c) { return QChar::isLetterOrNumber(c) || QChar::isMark(c); }

} // namespace

void HTMLRecord::initForHREFAndCommentAndChapterAndSummary(const QString& href, const QString& comment,
                                                           std::shared_ptr<HTMLRecord> chapter,
                                                           const QString& summary)
{
    href_ = nilToEmpty(href);
    comment_ = nilToEmpty(comment);
    summary_ = nilToEmpty(summary);
    chapter_ = std::move(chapter);
}

void HTMLRecord::initForHREFAndCommentAndChapter(const QString& href, const QString& comment,
                                                 std::shared_ptr<HTMLRecord> chapter)
{
    initForHREFAndCommentAndChapterAndSummary(href, comment, std::move(chapter), QString());
}

void HTMLRecord::initForHREFAndCommentIsLocalPageNumber(const QString& href, const QString& comment, bool isLocal,
                                                        int pageNumber)
{
    initForHREFAndCommentAndChapterAndSummary(href, comment, nullptr, QString());
    pageNumber_ = pageNumber;
    linksToThisDoc_ = isLocal;
}

std::shared_ptr<HTMLRecord> HTMLRecord::clone() const
{
    auto copy = std::make_shared<HTMLRecord>();
    copy->href_ = href_;
    copy->comment_ = comment_;
    copy->chapter_ = chapter_;
    copy->summary_ = summary_;
    copy->pageNumber_ = pageNumber_;
    copy->linksToThisDoc_ = linksToThisDoc_;
    copy->altImageURL_ = altImageURL_;
    return copy;
}

void HTMLRecord::setHREF(const QString& href)
{
    href_ = href.isEmpty() ? QString() : href;
}

void HTMLRecord::setAltImageURL(const QString& url)
{
    altImageURL_ = url.isEmpty() ? QString() : url;
}

QString HTMLRecord::HREFForDoc(const DocumentTyphra* doc) const
{
    if (!linksToThisDoc_)
        return href_;
    // The page's own address among all the pages' when the document has it.
    const std::vector<QString> names = pageFileNamesForDoc(doc);
    if (pageNumber_ >= 1 && pageNumber_ <= int(names.size()))
        return names[size_t(pageNumber_ - 1)];
    const QString name = withoutPathExtension(documentName(doc));
    return hrefForTitle(titleForCountNameDoc(pageNumber_ - 1, name, doc));
}

namespace {
bool pagesAsAnchors = false;
HTMLRecord::KeptPageFileNames* keptPageFileNames = nullptr;
} // namespace

void HTMLRecord::setPagesAsAnchors(bool anchors)
{
    pagesAsAnchors = anchors;
}

HTMLRecord::KeptPageFileNames::KeptPageFileNames(const DocumentTyphra* doc)
    : doc_(doc)
    , outer_(keptPageFileNames)
{
    keptPageFileNames = this;
}

HTMLRecord::KeptPageFileNames::~KeptPageFileNames()
{
    keptPageFileNames = outer_;
}

std::vector<QString> HTMLRecord::pageFileNamesForDoc(const DocumentTyphra* doc)
{
    KeptPageFileNames* kept = keptPageFileNames;
    if (!kept || kept->doc_ != doc)
        return workOutPageFileNames(doc);
    if (!kept->names_ || kept->anchors_ != pagesAsAnchors) {
        kept->names_ = workOutPageFileNames(doc);
        kept->anchors_ = pagesAsAnchors;
    }
    return *kept->names_;
}

std::vector<QString> HTMLRecord::workOutPageFileNames(const DocumentTyphra* doc)
{
    const int count = pageCountOf(doc);
    if (pagesAsAnchors) {
        std::vector<QString> anchors;
        for (int i = 0; i < count; ++i)
            anchors.push_back(QStringLiteral("#page_%1").arg(i + 1));
        return anchors;
    }
    const QString name = withoutPathExtension(documentName(doc));
    std::vector<QString> titles;
    for (int i = 0; i < count; ++i)
        titles.push_back(titleForCountNameDoc(i, name, doc));
    return pageFileNames(titles);
}

QString fittedFileName(const QString& stem, const QString& suffix)
{
    qsizetype room = kMaxFileNameBytes - suffix.toUtf8().size();
    qsizetype kept = 0;
    // Whole characters only: a pair of surrogates is one, four bytes long.
    while (kept < stem.size()) {
        const bool pair = stem[kept].isHighSurrogate() && kept + 1 < stem.size() && stem[kept + 1].isLowSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(stem[kept], stem[kept + 1]) : stem[kept].unicode();
        const qsizetype bytes = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        if (bytes > room)
            break;
        room -= bytes;
        kept += pair ? 2 : 1;
    }
    return stem.left(kept) + suffix;
}

std::vector<QString> pageFileNames(const std::vector<QString>& titles)
{
    std::vector<QString> names;
    // Taken names, folded: file systems and servers that ignore case would
    // otherwise write one page over another.
    QSet<QString> taken { QStringLiteral("toc.html"), QStringLiteral("index.html") };
    for (size_t i = 0; i < titles.size(); ++i) {
        QString stem = addUnderscores(titles[i]);
        if (stem.isEmpty())
            stem = QStringLiteral("page_%1").arg(i + 1);
        // A long title is cut to what a file name may hold, before the
        // number that keeps it apart from the others.
        QString candidate = fittedFileName(stem, QStringLiteral(".html"));
        for (int n = 2; taken.contains(candidate.toCaseFolded()); ++n)
            candidate = fittedFileName(stem, QStringLiteral("_%1.html").arg(n));
        taken.insert(candidate.toCaseFolded());
        names.push_back(candidate);
    }
    return names;
}

void HTMLRecord::updateHREFForDoc(const DocumentTyphra* doc)
{
    if (linksToThisDoc_)
        href_ = HREFForDoc(doc);
}

void HTMLRecord::addTextLink(std::shared_ptr<TextLinkRecord> link)
{
    if (!link)
        return;
    if (!chapterList_)
        chapterList_ = std::make_shared<HTMLRecordList>();
    // Page summaries that share the list have no start and never move a link.
    auto after = std::find_if(chapterList_->begin(), chapterList_->end(), [&](const std::shared_ptr<HTMLRecord>& e) {
        auto other = std::dynamic_pointer_cast<TextLinkRecord>(e);
        return other && other->start() > link->start();
    });
    chapterList_->insert(after, std::move(link));
}

void HTMLRecord::addPageSummary(std::shared_ptr<HTMLRecord> record)
{
    if (!record)
        return;
    if (!chapterList_)
        chapterList_ = std::make_shared<HTMLRecordList>();
    chapterList_->push_back(std::move(record));
}

void HTMLRecord::setDocumentAnswers(const DocumentAnswers& answers)
{
    documentAnswers = answers;
}

int HTMLRecord::pageCountOf(const DocumentTyphra* doc)
{
    return doc && documentAnswers.pageCount ? documentAnswers.pageCount(doc) : 0;
}

QString HTMLRecord::titleForCountNameDoc(int index, const QString& name, const DocumentTyphra* doc)
{
    const QString title = documentTitleForPage(doc, index);
    if (!title.isEmpty())
        return title;
    const QString base = withoutPathExtension(name);
    if (index == -1)
        return base;
    return base + u'_' + QString::number(index + 1);
}

QString HTMLRecord::hrefForTitle(const QString& title)
{
    if (title.isEmpty())
        return emptyString();
    return addUnderscores(title) + QStringLiteral(".html");
}

QString addUnderscores(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            const QChar low = text.at(i + 1);
            ++i;
            if (isAlphanumeric(QChar::surrogateToUcs4(c, low))) {
                result.append(c);
                result.append(low);
            } else {
                result.append(QStringLiteral("__"));
            }
            continue;
        }
        result.append(isAlphanumeric(c.unicode()) && !c.isSurrogate() ? c : QChar(u'_'));
    }
    return result;
}

void HTMLRecord::encodeWithCoder(Archiver& coder) const
{
    Object::encodeWithCoder(coder);
    std::shared_ptr<const Object> list;
    if (chapterList_)
        list = std::make_shared<ArrayObject>(std::vector<ObjectPtr>(chapterList_->begin(), chapterList_->end()));
    coder.encodeValuesOfObjCTypes("***@@", cString(comment_), cString(href_), cString(summary_),
                                  std::shared_ptr<const Object>(chapter_), list);
    std::shared_ptr<const Object> alt;
    if (!altImageURL_.isNull())
        alt = std::make_shared<StringObject>(altImageURL_);
    coder.encodeValuesOfObjCTypes("Cii@", linksToThisDoc_, pageNumber_, unused_INT, alt);
}

void HTMLRecord::initWithCoder(Unarchiver& coder)
{
    Object::initWithCoder(coder);
    std::optional<QByteArray> comment, href, summary;
    std::shared_ptr<HTMLRecord> chapter;
    // Archives below version 10 hold the list in the older list class; it
    // reads as an array with the same elements in the same order, so both
    // layouts take the same path.
    std::shared_ptr<ArrayObject> list;
    coder.decodeValuesOfObjCTypes("***@@", comment, href, summary, chapter, list);

    std::shared_ptr<HTMLRecordList> links;
    if (list) {
        links = std::make_shared<HTMLRecordList>();
        links->reserve(list->elements().size());
        for (const ObjectPtr& element : list->elements()) {
            // Whoever walks the list relies on every element being a record.
            auto record = std::dynamic_pointer_cast<HTMLRecord>(element);
            if (!record)
                throw ArchiveError(element ? ArchiveErrorKind::UnexpectedClass : ArchiveErrorKind::Malformed,
                                   element ? "a link list holds a " + element->className()
                                           : std::string("a link list holds nil"),
                                   coder.offset());
            links->push_back(std::move(record));
        }
    }

    bool local = false;
    std::int32_t page = 0, unused = 0;
    std::shared_ptr<StringObject> alt;
    coder.decodeValuesOfObjCTypes("Cii@", local, page, unused, alt);

    comment_ = fromCString(comment);
    href_ = fromCString(href);
    summary_ = fromCString(summary);
    // A chapter that is this record, or a record whose list holds this one,
    // would hold itself through this record and never be freed: it is not
    // kept.
    if (chapter && coder.isBeingRead(*chapter))
        chapter.reset();
    chapter_ = std::move(chapter);
    chapterList_ = std::move(links);
    linksToThisDoc_ = local;
    pageNumber_ = page;
    unused_INT = unused;
    altImageURL_ = alt ? alt->value() : QString();
}

} // namespace moldra
