// TyphraController: making Super Text from the Super Text inspector, and
// showing that inspector while a Super Text is edited in place.

#include "inspectors/typhra_controller.h"

#include "canvas/graphic_view.h"
#include "effects/ty_graphic.h"
#include "inspectors/font_kern_inspector.h"

#include "platform/logging.h"
#include "platform/matrix.h"

#include <QLineEdit>

#include <cstdlib>

namespace moldra {

// The graphic is made complete before the page sees it: init, then the string, then the
// inspector's values, and last autoCreateIn. If that last step fails, the inspectors stay as they
// were.
void TyphraController::newTYG(Object*)
{
    GraphicView* view = graphicView();
    if (!view) {
        qCInfo(lcInspectors, "no view to make new one in...");
        return;
    }
    auto* text = dynamic_cast<FontKernInspector*>(fontKern());
    // Without an inspector the string is empty, so the return below also guarantees that text is
    // not null where it is used further down.
    const QString string = text ? text->string() : QString();
    // A Super Text without text would stand invisible on the page.
    if (string.isEmpty())
        return;
    auto graphic = std::make_shared<TYGraphic>();
    // Its set-up takes the panel's values.
    graphic->init();
    graphic->setStringValue(string);
    text->loadValuesIntoTYG(graphic.get());
    if (!graphic->autoCreateIn(view))
        return;
    setInspectorsOf(graphic.get());
    loadAppropriateInspectorFor(graphic.get());
}

// Fills in the inspector as a user would and leaves the making to newTYG. An empty mode, a null
// text or a missing inspector or text field gives 0.
int TyphraController::createNewTextEffectWithIn(const QString& mode, const QString& text, GraphicView* view)
{
    if (mode.isEmpty() || text.isNull())
        return 0;
    setGraphicView(view);
    hideShowFontKern(this);
    auto* inspector = dynamic_cast<FontKernInspector*>(fontKern());
    if (!inspector || !inspector->theText())
        return 0;
    inspector->theText()->setText(text);
    // atoi gives 0 for a mode that is not a number, which asks for the cell with tag 0.
    inspector->modeMatrix()->selectCellWithTag(std::atoi(mode.toLatin1().constData()));
    newTYG(this);
    return 1;
}

bool TyphraController::showFontKernInspectorFor(Graphic* graphic)
{
    Inspector* text = fontKern();
    if (!text || !graphic)
        return false;
    if (auto* superText = dynamic_cast<TYGraphic*>(graphic); superText && superText->graphicView())
        setGraphicView(superText->graphicView());
    setCurrTYG(graphic);
    hideShowFontKern(this);
    // A graphic with text fills the panel; one without leaves the panel's values alone and is
    // handed the inspector instead.
    if (!graphic->stringValue().isEmpty())
        takeAllValuesFromTYG(graphic);
    else
        graphic->setLastFirstInspector(text);
    return true;
}

void TyphraController::updateFontSize(float size)
{
    if (auto* inspector = dynamic_cast<FontKernInspector*>(fontKern()))
        inspector->updateFontSize(size);
}

} // namespace moldra
