// GraphicView: the graphics list as data and as clip-art files, and lists of
// graphics placed in the middle of the page.

#include "canvas/graphic_view.h"
#include "canvas/pattern_bookkeeping.h"
#include "canvas/graphic_view_kestrin.h"

#include "effects/pattern.h"

#include "graphics/graphic.h"
#include "graphics/graphics_list.h"
#include "graphics/group.h"

#include "framework/document_kestrin.h"

#include "platform/alert.h"
#include "platform/archive_error.h"
#include "platform/archiver.h"
#include "platform/error_out.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/logging.h"
#include "platform/read_repairs.h"
#include "platform/string_table.h"
#include "platform/unarchiver.h"

#include <QFileInfo>

#include <cmath>

namespace moldra {

// Static in effect: the caller names the view, and only a non-null one adds patterns to the
// archive. The list itself is written either way.
void GraphicView::coreWriteListView(Archiver& coder, const GraphicList& list, GraphicView* view)
{
    // The patterns the list uses travel with it (collected through the
    // canvas; a list written without one carries none).
    std::vector<ObjectPtr> patterns;
    if (view) {
        std::vector<std::shared_ptr<Pattern>> used;
        getPatternListOfInto(list, used);
        patterns.assign(used.begin(), used.end());
    }
    writeGraphicsList(coder, list, patterns);
}

// Patterns go through registration before the list is handed back, so the callers here get
// graphics whose patterns have already been dealt with; loadMoldraListFromData takes the same path
// for raw bytes.
GraphicList GraphicView::coreRead(Unarchiver& coder)
{
    return graphicsWithPatternsRegistered(readGraphicsList(coder));
}

// The archive is appended, so bytes already in data stay in front of it. The result is always
// true; a failure inside the archiver would have to surface as an exception.
bool GraphicView::writeMoldraListToDataForView(const GraphicList& list, QByteArray& data, GraphicView* view)
{
    Archiver coder;
    coreWriteListView(coder, list, view);
    data.append(coder.archiverData());
    return true;
}

// The whole archive is built in memory first, so an exception while encoding leaves the file at
// path untouched. The result and error come from the write alone.
bool GraphicView::writeMoldraListToFileForView(const GraphicList& list, const QString& path, GraphicView* view,
    QString* error)
{
    QByteArray data;
    writeMoldraListToDataForView(list, data, view);
    return writeFileAtomically(path, data, error);
}

// Standard exceptions from decoding, registering or grouping become a null result with their text
// in error. Null can also come back with error unset, when graphicFromList refuses the list.
GraphicPtr GraphicView::loadMoldraListFromData(const QByteArray& data, QString* error)
{
    try {
        return graphicFromList(graphicsWithPatternsRegistered(graphicsListFromData(data)));
    } catch (const ArchiveError& e) {
        setError(error, QString::fromUtf8(e.what()));
    } catch (const std::exception& e) {
        setError(error, QString::fromUtf8(e.what()));
    }
    return nullptr;
}

GraphicPtr GraphicView::graphicFromFile(const QString& path, QString* error)
{
    const std::optional<QByteArray> data = readGraphicsListFile(path, error);
    if (!data)
        return nullptr;
    QString why;
    // What the readers repaired is said once the file is read, as for a
    // document: the graphics placed are the repaired ones.
    const ReadRepairs repairs;
    // This runs while repairs is in scope, so the check below sees what this read reported.
    GraphicPtr graphic = loadMoldraListFromData(*data, &why);
    if (graphic && !repairs.empty()) {
        const auto text = [](const char* key) { return localizedString(QStringLiteral("kestrinLib"), QString::fromUtf8(key)); };
        runAlert(text("Open"),
            stringWithFormat(text("%@ was damaged and has been repaired: %@."), QFileInfo(path).fileName(),
                DocumentKestrin::repairsText(repairs)),
            text("OK"));
    }
    if (!graphic) {
        // An empty why means nothing was thrown: the list was empty or its group nesting was
        // refused.
        setError(error, why.isEmpty() ? QStringLiteral("the file holds no graphics") : why);
        qCInfo(lcGraphicFiles, "%s holds no readable graphics list: %s", qUtf8Printable(QFileInfo(path).fileName()),
            qUtf8Printable(why));
    }
    return graphic;
}

bool GraphicView::loadMoldraListFromFileForView(const QString& path, GraphicView* view, QString* error)
{
    if (!view)
        return false;
    // Reading comes before any change to the view, so a failed read leaves its selection and dirty
    // state alone.
    const GraphicPtr graphic = graphicFromFile(path, error);
    if (!graphic)
        return false;
    view->dirty();
    view->deselectAll(view);
    view->placeGraphic(graphic);
    if (auto* page = dynamic_cast<GraphicViewKestrin*>(view))
        page->checkIfNeedToLoadTYG();
    return true;
}

// Several graphics become one group, a single one is returned as it is, and an empty list gives
// null.
GraphicPtr GraphicView::graphicFromList(const GraphicList& list)
{
    if (list.empty())
        return nullptr;
    // Unlocking precedes the size check so that a lone graphic is unlocked too. Entries must not
    // be null here.
    for (const GraphicPtr& graphic : list)
        graphic->unlockGraphic();
    if (list.size() == 1)
        return list.front();
    if (!checkGroupNesting(list))
        return nullptr;
    auto group = std::make_shared<Group>();
    group->init();
    group->initListBounds(list, getBBoxOfArray(list));
    return group;
}

// On a page 601 wide, a box 200 wide moves by floor(401 / 2) = 200. A box as wide as the page or
// wider gets 0 on that axis, never a negative shift.
void GraphicView::addGraphicsToCenter(const GraphicList& list)
{
    const Rect box = getBBoxOfArray(list);
    // The box's origin is left out on purpose: lists whose box starts at the
    // page's origin (the tracer's) end centred.
    const Point offset(box.width() < bounds_.width() ? std::floor((bounds_.width() - box.width()) / 2) : 0,
        box.height() < bounds_.height() ? std::floor((bounds_.height() - box.height()) / 2) : 0);
    for (const GraphicPtr& graphic : list)
        if (graphic)
            graphic->moveBy(&offset);
    addGraphicsReverseOrder(list, true);
}

} // namespace moldra
