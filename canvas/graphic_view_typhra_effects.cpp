// GraphicViewTyphra: copying and pasting effects, effect files, effect files
// dropped on the page, and undoing the scale of effect graphics.

#include "canvas/graphic_view_selection.h"
#include "canvas/graphic_view_typhra.h"

#include "canvas/effect_transfer_changes.h"
#include "canvas/unscale_change.h"

#include "effects/effect_files.h"
#include "effects/meta_graphic.h"

#include "platform/alert.h"
#include "platform/event.h"
#include "platform/format.h"
#include "platform/string_table.h"
#include "platform/window.h"

#include <QFileInfo>

namespace moldra {

namespace {

std::shared_ptr<MetaGraphic>& sharedEffectsCopy()
{
    static std::shared_ptr<MetaGraphic> copy;
    return copy;
}

// Tells the user that the dropped file holds no effects, and why.
void reportUnreadableEffectFile(const QString& path, const QString& reason)
{
    runAlert(kestrinLibText("Effects"),
        stringWithFormat(kestrinLibText("Can't read the effects in %@: %@."),
            QFileInfo(path).fileName(), reason),
        kestrinLibText("OK"));
}

} // namespace

// ----- Effect files -------------------------------------------------------------------

bool GraphicViewTyphra::saveGraphicToFXFile(const std::shared_ptr<const Graphic>& graphic, const QString& path,
    QString* error)
{
    return moldra::saveGraphicToFXFile(graphic, path, error);
}

std::shared_ptr<Graphic> GraphicViewTyphra::graphicFromFXFile(const QString& path)
{
    return moldra::graphicFromFXFile(path);
}

bool GraphicViewTyphra::saveFXFile(const QString& path, QString* error)
{
    if (slist_.size() != 1 || !slist_.front()->isKindOf("MetaGraphic")) {
        if (error)
            *error = QStringLiteral("no effect graphic is selected");
        return false;
    }
    return saveGraphicToFXFile(slist_.front(), path, error);
}

bool GraphicViewTyphra::loadEffectsFile(const QString& path)
{
    const std::shared_ptr<MetaGraphic> effects = effectGraphicFromFXFile(path);
    if (!effects)
        return false;
    pasteEffectsWithGraphic(effects.get());
    return true;
}

bool GraphicViewTyphra::acceptsEffectAtPoint(const QString* path, Point p, std::uint32_t modifiers)
{
    // 1. The file's graphic itself is wanted.
    if (modifiers & (ControlKeyFlag | AlternateKeyFlag | CommandKeyFlag)) {
        if (!path)
            return true;
        QString error;
        const std::shared_ptr<Graphic> graphic = moldra::graphicFromFXFile(*path, &error);
        if (!graphic) {
            reportUnreadableEffectFile(*path, error);
            return false;
        }
        return placeGraphicAt(graphic, p) != nullptr;
    }

    // 2. Its effects, for the frontmost effect graphic under the point; a
    // graphic of another kind there is passed over. A line is under the
    // point where it is hit as well as inside its bounds.
    GraphicPtr target;
    for (const GraphicPtr& g : glist_) {
        if (!(mouseInRect(p, g->bounds(), false) || g->hit(p)))
            continue;
        if (g->isKindOf("MetaGraphic")) {
            target = g;
            break;
        }
    }
    if (!target)
        return false;
    if (!path)
        return true;
    QString error;
    const std::shared_ptr<MetaGraphic> effects = effectGraphicFromFXFile(*path, &error);
    if (!effects) {
        reportUnreadableEffectFile(*path, error);
        return false;
    }
    if (Window* w = window())
        w->makeKeyAndOrderFront();
    selection().selectGraphicAndDraw(target, false);
    pasteEffectsWithGraphic(effects.get());
    return true;
}

// ----- Copying and pasting effects --------------------------------------------------

const std::shared_ptr<MetaGraphic>& GraphicViewTyphra::effectsCopy()
{
    return sharedEffectsCopy();
}

void GraphicViewTyphra::forgetEffectsCopy()
{
    sharedEffectsCopy().reset();
}

void GraphicViewTyphra::copyEffects(Object*)
{
    Graphic* selected = selection().selectedGraphic();
    if (!selected || !selected->isKindOf("MetaGraphic"))
        return;
    auto copy = std::dynamic_pointer_cast<MetaGraphic>(selected->copy());
    if (!copy)
        return;
    copy->disposeOfPointers();
    sharedEffectsCopy() = std::move(copy);
}

void GraphicViewTyphra::pasteEffects(Object*)
{
    // A copy of its own: the graphics take values from it while the copy
    // may be replaced.
    const std::shared_ptr<MetaGraphic> copy = sharedEffectsCopy();
    if (copy)
        pasteEffectsWithGraphic(copy.get());
}

void GraphicViewTyphra::pasteEffectsWithGraphic(const Graphic* graphic)
{
    if (!graphic || slist_.empty())
        return;
    const auto change = std::make_shared<PasteEffectsChange>(this);
    change->startChangeIn(this);
    graphicsPerformAndDraw([graphic](Graphic& g) { g.takeEffectsFrom(graphic); }, true);
    flushWindow();
    change->endChange();
    updateInspector();
}

// ----- Undoing the scale ---------------------------------------------------------------

void GraphicViewTyphra::unscaleObjects(Object*)
{
    const auto change = std::make_shared<UnscaleChange>(this);
    change->startChangeIn(this);
    graphicsPerformAndDraw(
        [this](Graphic& g) {
            if (auto* meta = dynamic_cast<MetaGraphic*>(&g))
                meta->unscale(this);
        },
        true);
    flushWindow();
    change->endChange();
    updateInspector();
}

} // namespace moldra
