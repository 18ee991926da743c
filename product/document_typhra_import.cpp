// DocumentTyphra: Import... and the kinds of file it takes.
#include "product/document_typhra.h"

#include "canvas/graphic_view_kestrin.h"
#include "product/app_typhra_texts.h"
#include "product/import_link_copy_acc.h"

#include "platform/file_panels.h"
#include "platform/image_rep.h"

#include <QFileInfo>

namespace moldra {

// The list is put together once, on the first call, and the same one is handed out afterwards: the
// image types first, then the extra ones. Entries are plain strings, so a type wanted in both
// cases is entered twice.
const QStringList& DocumentTyphra::openFileTypes()
{
    static const QStringList types = [] {
        QStringList all = imageFileTypes();
        all << QStringLiteral("jpg") << QStringLiteral("jpeg") << QStringLiteral("JPG") << QStringLiteral("JPEG")
            << QStringLiteral("gif") << QStringLiteral("GIF") << QStringLiteral("moldraImage") << QStringLiteral("ps")
            << QStringLiteral("TYimage");
        return all;
    }();
    return types;
}

// The panel is made on the first call and kept for good, so later imports reuse it along with its
// accessory view.
OpenPanel& DocumentTyphra::importPanel()
{
    static OpenPanel* panel = [] {
        auto* made = new OpenPanel();
        made->setAllowsMultipleSelection(true);
        made->setTitle(appTexts::moldra(QStringLiteral("Import")));
        made->setAccessoryView(ImportLinkCopyAcc::sharedInstance().accessoryView());
        return made;
    }();
    return *panel;
}

void DocumentTyphra::import(Object*)
{
    clearEditor();
    OpenPanel& panel = importPanel();
    if (panel.runModalForTypes(openFileTypes()) != PanelOKButton)
        return;
    // The link choice is read only once the panel has ended with OK, since it is made in the
    // accessory view while the panel runs.
    importFiles(panel.filenames(), ImportLinkCopyAcc::sharedInstance().isLink());
}

void DocumentTyphra::importFiles(const QStringList& paths, bool link)
{
    GraphicViewKestrin* page = currentPage();
    if (!page)
        return;
    initView(page);
    // Half the visible size, from the page's origin, for every file.
    const Rect visible = page->visibleRect();
    // A visible size of 800 by 600 gives (400, 300), however far the page is scrolled.
    const Point at(visible.size.width / 2, visible.size.height / 2);
    for (const QString& path : paths)
        page->loadFileExtensionDoLinkAtIcon(path, QFileInfo(path).suffix(), link, at);
}

} // namespace moldra
