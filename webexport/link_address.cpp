/*
 * Decides which addresses may be links and turns stored links into what an export writes. Graphics
 * and words share one path: a page link goes through a range check to that page's address, and
 * anything else goes through exportedAddress, which reads the scheme first. A result holds an
 * address or a problem, or neither when there is no link. The scheme is judged on a copy cleaned
 * as a browser would, while a permitted address goes out exactly as stored.
 */
#include "webexport/link_address.h"

#include "webexport/html_record.h"
#include "webexport/page_html_record.h"
#include "webexport/text_link_record.h"

#include "platform/alert.h"

#include <QUrl>

#include <array>

namespace moldra {

namespace {

constexpr std::array permittedSchemes = { "http", "https", "mailto", "ftp", "file" };

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The address as a browser parses it: spaces and controls at either end
// dropped, tabs and line breaks dropped anywhere ("java\tscript:" is a
// script).
QString parsedAsBrowsersDo(const QString& address)
{
    qsizetype from = 0, to = address.size();
    while (from < to && address[from].unicode() <= 0x20)
        ++from;
    while (to > from && address[to - 1].unicode() <= 0x20)
        --to;
    QString parsed;
    parsed.reserve(to - from);
    for (qsizetype i = from; i < to; ++i)
        if (address[i] != u'\t' && address[i] != u'\n' && address[i] != u'\r')
            parsed += address[i];
    return parsed;
}

// The address as the alert quotes it: not longer than a line.
QString quoted(const QString& address)
{
    constexpr qsizetype shown = 60;
    // An address of 60 characters stays whole; one of 61 is cut to its first 60 and an ellipsis.
    return QStringLiteral("\u201c%1\u201d").arg(address.size() > shown ? address.left(shown) + u'\u2026' : address);
}

ExportedLink toPage(int page, const DocumentTyphra* document, const HTMLRecord* record)
{
    // Pages count from 1, so this check must come before the index page - 1 below: in a document
    // of 4 pages, 4 reads names[3], while 0 and 5 give the problem text.
    if (page < 1 || page > HTMLRecord::pageCountOf(document))
        return { QString(), QStringLiteral("it links to page %1, which the document does not have").arg(page) };
    if (record)
        return { record->HREFForDoc(document), QString() };
    const std::vector<QString> names = HTMLRecord::pageFileNamesForDoc(document);
    return { names[size_t(page - 1)], QString() };
}

} // namespace

QString addressScheme(const QString& address)
{
    const QString parsed = parsedAsBrowsersDo(address);
    if (parsed.isEmpty() || !isAsciiLetter(parsed[0]))
        return QString();
    for (qsizetype i = 1; i < parsed.size(); ++i) {
        const QChar c = parsed[i];
        if (c == u':')
            return parsed.left(i).toLower();
        // Any other character before the colon means there is no scheme: "notes/a:b" stops at the
        // slash and counts as relative, whereas "localhost:80" has the scheme "localhost" and is
        // not permitted.
        if (!isAsciiLetter(c) && !(c >= u'0' && c <= u'9') && c != u'+' && c != u'-' && c != u'.')
            return QString();
    }
    return QString();
}

bool isPermittedLinkAddress(const QString& address)
{
    const QString scheme = addressScheme(address);
    if (scheme.isEmpty())
        return true;
    for (const char* permitted : permittedSchemes)
        if (scheme == QLatin1String(permitted))
            return true;
    return false;
}

void alertRefusedAddress(const QString& address)
{
    runAlert(QStringLiteral("Link"),
        QStringLiteral("%1 cannot be a link: a page links to http, https, mailto and ftp addresses, to files and to "
                       "pages.")
            .arg(quoted(address)),
        QStringLiteral("OK"));
}

QString fileLinkAddress(const QString& path)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

ExportedLink exportedAddress(const QString& address, const QString& folder)
{
    // No link at all is not a problem, so both fields stay empty and nothing is reported.
    if (address.isEmpty())
        return {};
    const QString scheme = addressScheme(address);
    // File addresses must be caught before the permission test, which accepts them and would let
    // the absolute path through.
    if (scheme == QLatin1String("file")) {
        const QUrl url(parsedAsBrowsersDo(address));
        const QString relative = url.isLocalFile() ? relativePathFromFolder(url.toLocalFile(), folder) : QString();
        // An address that is not a local file has left the path empty, so it ends here together
        // with paths that cannot be made relative.
        if (relative.isEmpty() || relative == QLatin1String("bad_url"))
            return { QString(),
                QStringLiteral("it links to the file %1, which shares no folder with the pages").arg(
                    quoted(url.isLocalFile() ? url.toLocalFile() : address)) };
        return { relative, QString() };
    }
    if (!isPermittedLinkAddress(address))
        return { QString(), QStringLiteral("it links to %1, which a page may not link to").arg(quoted(address)) };
    return { address, QString() };
}

ExportedLink exportedLinkOf(const HTMLRecord& record, const DocumentTyphra* document, const QString& folder)
{
    if (record.linksToThisDoc())
        return toPage(record.pageNumber(), document, &record);
    return exportedAddress(record.HREF(), folder);
}

ExportedLink exportedTextLink(const QString& link, const DocumentTyphra* document, const QString& folder)
{
    if (TextLinkRecord::isLocal(link))
        return toPage(TextLinkRecord::pageNumberForLink(link), document, nullptr);
    return exportedAddress(link, folder);
}

} // namespace moldra
