/*
 * Keeps an ordered list of effect file paths and shows it as a matrix of preview cells. A cell's
 * tag is its index in that list, and a drag finds its file through the tag alone, so reordering
 * the list without refilling the cells would make them carry the wrong files. Showing the panel
 * for the first time reads the folders and fills the matrix. Later files are written to the user's
 * folder first and then appended, which leaves the tags already given valid.
 */
#include "effects/fx_manager.h"

#include "effects/effect_files.h"
#include "effects/fx_panel_role.h"
#include "effects/meta_graphic.h"
#include "graphics/graphics_list.h"
#include "platform/archive_error.h"

#include "graphics/own_picture_role.h"

#include "framework/app_kestrin.h"
#include "framework/defaults_helpers.h"

#include "platform/alert.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/logging.h"
#include "platform/matrix.h"
#include "platform/named_image.h"
#include "platform/panel.h"
#include "platform/ps_context.h"
#include "platform/string_table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace moldra {

MOLDRA_DEFINE_CLASS(FXManager, Object, 0)

namespace {

constexpr float kPanelWidth = 265;
constexpr float kPanelLeastHeight = 90;
constexpr int kShortestTitle = 10;
const QSize kPreviewSize(80, 50);

QString extension()
{
    return QString::fromLatin1(kEffectFileExtension);
}

// Rounds up: 7 files in 3 columns need (7 + 2) / 3 = 3 rows, and no files need 0. The columns must
// be at least 1, which the callers see to.
int rowsFor(int count, int columns)
{
    return (count + columns - 1) / columns;
}

} // namespace

FXManager::FXManager() = default;
FXManager::~FXManager() = default;

FXManager& FXManager::fxManager()
{
    // Never destroyed: its panel's widgets outlive static destruction.
    static auto* manager = new FXManager();
    return *manager;
}

// ----- The folders ------------------------------------------------------------------

QString FXManager::personalSaveDirectory()
{
    const QString library = AppKestrin::libraryDirectory();
    const QString folder = (library.isEmpty() ? QDir::homePath() : library) + QStringLiteral("/MoldraFXs");
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        qCWarning(lcGraphicFiles, "%s", qUtf8Printable(stringWithFormat(QStringLiteral("Couldn't create %@"), folder)));
    return folder;
}

QString FXManager::groupDirectory()
{
    return KNGetDefaultStringValue(QStringLiteral("GroupFXDirectory"));
}

QString FXManager::applicationDirectory()
{
    return resourceDirectory() + QStringLiteral("/MoldraFXs");
}

void FXManager::loadFXFileFromDirectory(const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    // Hidden files are asked for too, so an effect whose name starts with a dot is still listed.
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.isFile() && entry.suffix().compare(extension(), Qt::CaseInsensitive) == 0)
            fxArray_.append(entry.absoluteFilePath());
    }
}

void FXManager::buildListOfFXs()
{
    // Emptied first, so a second reading replaces the list instead of doubling it. The order of
    // the three calls settles the order of the cells.
    fxArray_.clear();
    loadFXFileFromDirectory(personalSaveDirectory());
    loadFXFileFromDirectory(groupDirectory());
    loadFXFileFromDirectory(applicationDirectory());
}

QString FXManager::pathForTag(int tag) const
{
    // Empty cells are tagged past the end of the list, so they end up here: with 3 files in 4
    // columns the last cell has tag 3 and gets no path.
    if (tag < 0 || tag >= fxArray_.size())
        return {};
    return fxArray_[tag];
}

// ----- The panel --------------------------------------------------------------------

Panel* FXManager::panel() const
{
    return panelRole_ ? panelRole_->panel() : nullptr;
}

Matrix* FXManager::matrix() const
{
    return panelRole_ ? panelRole_->matrix() : nullptr;
}

void FXManager::loadFXPanel()
{
    if (!panelRole_) {
        panelObject_ = ClassRegistry::create("FXPanel");
        // The role points into the object panelObject_ owns, so the two are set and dropped
        // together. A class that is not registered or does not play the role leaves both null, and
        // the next call tries again.
        panelRole_ = dynamic_cast<FXPanelRole*>(panelObject_.get());
        if (!panelRole_) {
            qCWarning(lcInspectors, "The effects panel is not part of this program");
            panelObject_.reset();
            return;
        }
        panelRole_->loadInterface(*this);
        if (Panel* p = panel()) {
            p->setFloatingPanel(!KNGetDefaultBoolValue(QStringLiteral("DontFloatPanels")));
            p->setBecomesKeyOnlyIfNeeded(true);
            p->setDelegate(this);
        }
        loadMatrix();
    }
    if (Panel* p = panel())
        p->orderFront();
}

void FXManager::loadMatrix()
{
    // The list has to be read first, since the matrix takes its number of rows and its previews
    // from it.
    buildListOfFXs();
    reallyLoadMatrix();
    // A saved frame puts the panel back; the first time its frame is saved
    // as it stands.
    if (Panel* p = panel())
        p->setFrameAutosaveName(QStringLiteral("FX_WINDOW"));
}

void FXManager::reallyLoadMatrix()
{
    Matrix* m = matrix();
    if (!m)
        return;
    // At least 1, because the columns divide below.
    const int columns = std::max(1, m->numberOfColumns());
    const int count = int(fxArray_.size());
    // Without effects a row of empty wells stays: a matrix of no cells has
    // no size, so the panel would show nothing and take no drop.
    m->renewRowsColumns(std::max(1, rowsFor(count, columns)), columns);
    // Runs over the cells, not the files, so that cells left over are cleared: 5 files in 3
    // columns make 6 cells, and cell 5 becomes an empty well.
    for (int i = 0; i < m->cellCount(); ++i) {
        ButtonCell* cell = m->cellAtRowColumn(i / columns, i % columns);
        fillCellWithPathAt(*cell, i < count ? fxArray_[i] : QString(), i);
    }
    m->sizeToCells();
    m->deselectAllCells();
    m->update();
}

void FXManager::updateForFile(const QString& path)
{
    Matrix* m = matrix();
    if (!m)
        return;
    // The panel lists the three folders' files only, as it does at the
    // next start: an effect saved elsewhere is not added.
    const QString folder = QFileInfo(path).absoluteDir().canonicalPath();
    // Canonical paths are compared so that links and ".." in either spelling do not matter. They
    // are empty for a folder that does not exist, hence the check that keeps two missing folders
    // from counting as the same.
    bool inLibrary = false;
    for (const QString& library : { personalSaveDirectory(), groupDirectory(), applicationDirectory() })
        if (!library.isEmpty() && !folder.isEmpty() && QDir(library).canonicalPath() == folder)
            inLibrary = true;
    if (!inLibrary)
        return;
    // A file saved over one the panel shows keeps its cell, with its new
    // preview.
    const QString full = QFileInfo(path).absoluteFilePath();
    // The list holds absolute paths as well, so comparing the strings finds a file already shown.
    if (const int listed = int(fxArray_.indexOf(full)); listed >= 0) {
        const int columns = std::max(1, m->numberOfColumns());
        fillCellWithPathAt(*m->cellAtRowColumn(listed / columns, listed % columns), full, listed);
        m->update();
        return;
    }
    // Goes to the end, not into name order, so the cells already filled keep their tags. The next
    // reading of the folders sorts it in.
    fxArray_.append(full);
    const int columns = std::max(1, m->numberOfColumns());
    const int count = int(fxArray_.size());
    const int rows = rowsFor(count, columns);
    // With 3 columns a sixth file still fits the second row, while a seventh needs a third; cells
    // 7 and 8 of that row are then filled as empty wells below.
    const bool added = rows > m->numberOfRows();
    if (added)
        m->renewRowsColumns(rows, columns);
    const int index = count - 1;
    fillCellWithPathAt(*m->cellAtRowColumn(index / columns, index % columns), full, index);
    if (added) {
        for (int i = count; i < m->cellCount(); ++i)
            fillCellWithPathAt(*m->cellAtRowColumn(i / columns, i % columns), QString(), i);
    }
    m->sizeToCells();
    if (panelRole_)
        panelRole_->scrollRowToVisible(m->numberOfRows() - 1);
    m->update();
}

void FXManager::fillCellWithPathAt(ButtonCell& cell, const QString& path, int tag)
{
    QString title = path.isEmpty() ? QString() : QFileInfo(path).completeBaseName();
    const Matrix* m = matrix();
    const int width = m ? m->cellSize().width() : 0;
    if (!title.isEmpty() && width > 0) {
        const QFontMetrics metrics(m->font());
        // The 10 added to the text's width is a margin inside the cell. A title is not cut below
        // the shortest length even if it is still too wide, which also ends the loop.
        while (title.size() > kShortestTitle && metrics.horizontalAdvance(title) + 10 > width)
            title.chop(1);
    }
    cell.setImageAboveTitle(true);
    cell.setTitle(title);
    cell.setImage(path.isEmpty() ? QImage() : imageForPath(path), title);
    cell.setTag(tag);
    cell.setEnabled(!path.isEmpty());
}

QImage FXManager::imageForPath(const QString& path) const
{
    if (path.isEmpty())
        return {};
    const std::shared_ptr<MetaGraphic> graphic = effectGraphicFromFXFile(path);
    // A file that gives no effect graphic still gets a cell, with the stock picture.
    if (!graphic)
        return imageNamed(QStringLiteral("effects.tiff"));
    graphic->centerAt(Point(kPreviewSize.width() / 2.0f, kPreviewSize.height() / 2.0f));
    graphic->setCacheable(false);
    graphic->deselect();
    graphic->activate();
    graphic->getReadyToDisplay();
    PSScreenContext context;
    {
        // The context is current only inside this block, so the job is complete before it is taken
        // below. The grestore comes after the drawing so that the graphic's state does not outlast
        // it.
        PSContextScope scope(context);
        graphic->setGraphicsState();
        graphic->draw();
        context.writeSequence(PSSequence().op("grestore"));
    }
    // Asked before the job is taken: as an argument beside takeJob, the order of the two calls
    // would be unspecified.
    const bool alpha = context.usesAlpha();
    QImage picture = renderOwnPicture(context.takeJob(), alpha, kPreviewSize, 1);
    return picture.isNull() ? imageNamed(QStringLiteral("effects.tiff")) : picture;
}

// ----- Dragging cells out ---------------------------------------------------------------

QString FXManager::pasteboardType()
{
    return QStringLiteral("text/uri-list");
}

bool FXManager::fillPasteboardForCell(QMimeData& data, const ButtonCell& cell) const
{
    const QString path = pathForTag(cell.tag());
    // An empty well adds nothing to the data, yet the call still returns true.
    if (!path.isEmpty())
        data.setUrls({ QUrl::fromLocalFile(path) });
    return true;
}

// ----- The panel's frame ------------------------------------------------------------------

Size FXManager::windowWillResizeToSize(Window&, Size frameSize)
{
    // The width asked for is ignored; a height of 60 becomes 90 and one of 400 stays.
    return Size(kPanelWidth, std::max(frameSize.height, kPanelLeastHeight));
}

void FXManager::windowDidResize(Window& sender)
{
    sender.saveFrameUsingName(QStringLiteral("FX_WINDOW"));
}

void FXManager::windowDidMove(Window& sender)
{
    sender.saveFrameUsingName(QStringLiteral("FX_WINDOW"));
}

// ----- Adding files -----------------------------------------------------------------------

QString FXManager::uniquePersonalFXPath(const QString& baseName)
{
    const QString folder = personalSaveDirectory();
    // A name from outside never leaves the folder.
    const QString base = QFileInfo(baseName).fileName().isEmpty() ? QStringLiteral("Effect")
                                                                    : QFileInfo(baseName).fileName();
    QString path = folder + u'/' + base + u'.' + extension();
    // A link whose target is gone does not count as existing, but its name is taken all the same,
    // so links are tested separately.
    for (int n = 1; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
        path = folder + u'/' + stringWithFormat(QStringLiteral("%@_%d.%@"), base, n, extension());
    return path;
}

QString FXManager::copyTheFXFile(const QString& path, QString* whyNot)
{
    // Read as the effects reader reads it (a regular file, within the size
    // limit, an effect graphic at its root), never waited for, and the copy
    // is those bytes written whole or not at all, under a name nothing took.
    const QByteArray data = effectFileData(path, whyNot);
    if (data.isEmpty())
        return {};
    // Another program can take the name between the search and the creation. That shows as EEXIST
    // and a new name is looked for, up to 100 times; other errors end the attempt at once, since a
    // different name would not help.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString target = uniquePersonalFXPath(QFileInfo(path).completeBaseName());
        const int failure = createFileAtomically(target, data);
        if (failure == 0)
            return target;
        if (failure != EEXIST) {
            if (whyNot)
                *whyNot = systemErrorText(failure);
            return {};
        }
    }
    if (whyNot)
        *whyNot = systemErrorText(EEXIST);
    return {};
}

bool FXManager::copyFXFile(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix();
    if (suffix == QLatin1String(kClipArtExtension)) {
        // One effect graphic of a clip-art file becomes an effect file; a
        // list of several (a group) or of other graphics is refused.
        const std::optional<QByteArray> data = readGraphicsListFile(path);
        if (!data)
            return false;
        GraphicList graphics;
        // An archive that cannot be read is refused like the wrong kind of file, so the exception
        // does not reach the caller.
        try {
            graphics = graphicsListFromData(*data).graphics;
        } catch (const ArchiveError&) {
            return false;
        }
        // The size is tested before front, which must not be called on an empty list. A single
        // graphic of another class comes out of the cast as null and is refused below.
        auto effect = graphics.size() == 1 ? std::dynamic_pointer_cast<MetaGraphic>(graphics.front()) : nullptr;
        if (!effect)
            return false;
        // Unlocked before it is saved, so that the new effect file does not hold a locked graphic.
        effect->unlockGraphic();
        const QString target = uniquePersonalFXPath(QFileInfo(path).completeBaseName());
        if (!saveGraphicToFXFile(effect, target))
            return false;
        updateForFile(target);
        return true;
    }
    if (suffix != extension())
        return false;
    QString whyNot;
    const QString copy = copyTheFXFile(path, &whyNot);
    if (copy.isEmpty()) {
        // Only a file with the right extension gets an alert; the refusals above return false
        // silently.
        runAlert(kestrinLibText("Effects"),
            stringWithFormat(kestrinLibText("%@ cannot be added to the effects: %@"), QFileInfo(path).fileName(), whyNot),
            kestrinLibText("OK"));
        return false;
    }
    // Without a loaded panel this adds nothing, and the copy is found when the folders are read.
    updateForFile(copy);
    return true;
}

} // namespace moldra
