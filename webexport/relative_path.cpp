// Addresses of files relative to a document's HTML export folder, for the
// links made by dropping a file on a graphic.
#include "webexport/page_html_record.h"

#include "framework/defaults_helpers.h"
#include "platform/alert.h"
#include "product/document_typhra.h"

#include <QDir>
#include <QFileInfo>

namespace moldra {

namespace {

const QString badURL = QStringLiteral("bad_url");

QStringList componentsOf(const QString& absolute)
{
    return QDir::cleanPath(absolute).split(u'/', Qt::SkipEmptyParts);
}

} // namespace

QString relativePathFromFolder(const QString& path, const QString& folder)
{
    if (path.isEmpty() || folder.isEmpty() || !QDir::isAbsolutePath(path) || !QDir::isAbsolutePath(folder))
        return badURL;
    const QStringList target = componentsOf(path);
    const QStringList from = componentsOf(folder);
    qsizetype common = 0;
    while (common < target.size() && common < from.size() && target[common] == from[common])
        ++common;
    if (common == 0 || common == target.size())
        return badURL;
    QStringList parts;
    for (qsizetype i = common; i < from.size(); ++i)
        parts << QStringLiteral("..");
    parts += target.mid(common);
    return parts.join(u'/');
}

QString PageHtmlManager::relativePathForDoc(const QString& path, DocumentTyphra* doc)
{
    return doc ? relativePathFromFolder(path, doc->destinationDirectory()) : badURL;
}

std::optional<QString> exportRelativeLinkOrAlert(const QString& path, DocumentTyphra* doc)
{
    // A document never saved has its export folder only from the defaults.
    const bool hasFolder = doc
        && (doc->haveSavedDocument() || !KNGetDefaultStringValue(QStringLiteral("HTMLDestinationDirectory")).isEmpty());
    const QString name = QFileInfo(path).fileName();
    if (!hasFolder || !QDir::isAbsolutePath(doc->destinationDirectory())) {
        runAlert(QStringLiteral("Link"),
            QStringLiteral("%1 cannot be linked: the document has no folder for its web pages yet. Save the document "
                           "first.")
                .arg(name),
            QStringLiteral("OK"));
        return std::nullopt;
    }
    const QString relative = PageHtmlManager::relativePathForDoc(path, doc);
    if (relative == badURL) {
        runAlert(QStringLiteral("Link"),
            QStringLiteral("%1 cannot be linked: it shares no folder with %2, where the web pages go.")
                .arg(name, doc->destinationDirectory()),
            QStringLiteral("OK"));
        return std::nullopt;
    }
    return relative;
}

} // namespace moldra
