// A drop on a page as a file manager or another program makes it: the drag
// entered, then dropped, offering the actions given, with the keys held.
#pragma once

#include "canvas/graphic_view.h"
#include "platform/pasteboard.h"
#include "platform/url_pasteboard.h"
#include "support/drop_events.h"

#include <QApplication>
#include <QMimeData>
#include <QStringList>
#include <QUrl>

namespace moldra::test {

inline bool dropOnPage(GraphicView* page, const QMimeData& data, Point at,
    Qt::DropActions offered = Qt::CopyAction | Qt::LinkAction, Qt::KeyboardModifiers held = Qt::NoModifier)
{
    return dropOn(page, data, page->widgetPointFromPage(at).toPoint(), offered, held);
}

// The data of files dragged from a file manager.
inline QMimeData* filesData(const QStringList& files)
{
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& f : files)
        urls << QUrl::fromLocalFile(f);
    data->setUrls(urls);
    return data;
}

// The data of an address dragged from a browser: the address and its title.
inline QMimeData* addressData(const QString& address)
{
    auto* data = new QMimeData;
    data->setData(pasteboardMimeType(QString::fromLatin1(kURLPboardType)), address.toLatin1());
    data->setData(pasteboardMimeType(QString::fromLatin1(kURLTitlePboardType)), QByteArrayLiteral("A page"));
    return data;
}

} // namespace moldra::test
