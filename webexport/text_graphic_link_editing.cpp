// TextGraphic: its links while it is edited in place — the inspector
// following the selection, addresses, files and colours dropped on the
// selection, and links copied and pasted with the text.
#include "graphics/text_graphic.h"

#include "graphics/graphic_roles.h"
#include "webexport/link_address.h"
#include "webexport/page_html_record.h"
#include "webexport/text_link_editing.h"
#include "webexport/text_link_pasteboard.h"
#include "webexport/text_link_record.h"

#include "canvas/graphic_view.h"
#include "platform/pasteboard.h"
#include "platform/url_pasteboard.h"
#include "product/document_typhra.h"

#include <QMimeData>
#include <QTextDocument>
#include <QTextEdit>
#include <QUrl>

namespace moldra {

namespace {

// A text that is in no view has no document; callers have to cope with null.
DocumentTyphra* documentOfView(GraphicView* view)
{
    return view ? documentTYInWindow(view->window()) : nullptr;
}

} // namespace

TextGraphic* TextGraphic::initializeFieldEditor(QTextEdit&)
{
    return this;
}

void TextGraphic::selectionChanged(QTextEdit& editor)
{
    if (InspectorControllerRole* controller = inspectorController())
        controller->showTextLinkNumberInText(nullptr, 0, &editor);
}

QByteArray TextGraphic::linkDataForRange(const QTextEdit& editor, int from, int to) const
{
    return archivedTextLinks(*editor.document(), from, to);
}

void TextGraphic::insertPastedLinks(QTextEdit& editor, const QByteArray& data, int from, int length)
{
    // Refused data gives no value, and the pasted text then stays as it is, without links.
    const auto links = readPastedTextLinks(data, length);
    if (!links)
        return;
    // The ranges count from the first pasted character, so the place of the paste is added: a link
    // at 3 in text pasted at 40 starts at 43. The sum is made in 64 bits, where two ints cannot
    // overflow.
    for (const TextLinkRange& link : *links)
        applyTextLink(*editor.document(), qint64(from) + link.start, link.length, link.link);
}

bool TextGraphic::acceptsLinkDrop(const QTextEdit& editor, const QMimeData&) const
{
    // Only the editor now lent to this text counts, and it needs a selection, because a drop
    // changes the selected characters and inserts none.
    return &editor == fe_.data() && editor.textCursor().hasSelection();
}

bool TextGraphic::takeLinkDrop(QTextEdit& editor, const QMimeData& data)
{
    if (!acceptsLinkDrop(editor, data))
        return false;
    // The kinds are tried in a fixed order: URL, files, colour. The first kind present decides the
    // result, so a URL entry that cannot be read or is not permitted ends the drop with false,
    // even if files or a colour came with it.
    const std::unique_ptr<Pasteboard> dropped = Pasteboard::pasteboardForData(&data);
    if (dropped->includesType(QString::fromLatin1(kURLPboardType))) {
        const std::optional<PasteboardURL> url = readURLFromPasteboard(*dropped);
        return url && urlFromURITitleLinksToDocPageNumber(editor, url->address, url->title.value_or(QString()), false, 1);
    }
    if (data.hasUrls()) {
        // The selection can carry one link, so the first local file that makes one ends the loop;
        // entries that are not local files are passed over.
        for (const QUrl& url : data.urls())
            if (url.isLocalFile() && urlFromFileTitle(editor, url.toLocalFile(), QString()))
                return true;
        return false;
    }
    if (data.hasColor())
        return colorSelectedText(editor, data.colorData().value<QColor>());
    return false;
}

bool TextGraphic::urlFromURITitleLinksToDocPageNumber(QTextEdit& editor, const QString& address, const QString&,
    bool local, int page)
{
    // A local link is checked by its page alone and its address is not looked at. Pages run from 1
    // to the document's count, which is taken as 1 when there is no document or it reports fewer:
    // with 5 pages, 0 and 6 are refused.
    if (local) {
        const DocumentTyphra* document = documentOfView(graphicView_);
        const int pages = document ? std::max(1, document->numberPages()) : 1;
        if (page < 1 || page > pages)
            return false;
    } else if (address.isEmpty() || !isPermittedLinkAddress(address)) {
        return false;
    }
    return makeTextLink(editor, TextLinkRecord::HREFLinksToDocPageNumber(address, local, page));
}

bool TextGraphic::urlFromFileTitle(QTextEdit& editor, const QString& path, const QString& title)
{
    if (!editor.textCursor().hasSelection())
        return false;
    // Kept by its own address: each export writes it relative to the pages.
    return urlFromURITitleLinksToDocPageNumber(editor, fileLinkAddress(path), title, false, 1);
}

} // namespace moldra
