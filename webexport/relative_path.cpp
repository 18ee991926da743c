// Addresses of files relative to a folder of web pages.
#include "webexport/page_html_record.h"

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

} // namespace moldra
