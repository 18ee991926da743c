#include "canvas/effect_transfer_changes.h"

#include "effects/meta_graphic.h"

#include "graphics/graphic.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(PasteEffectsDetail, ChangeDetail, 0)
MOLDRA_DEFINE_CLASS(PatternDetail, ChangeDetail, 0)
MOLDRA_DEFINE_CLASS(PasteEffectsChange, SimpleGraphicsChange, 0)
MOLDRA_DEFINE_CLASS(PatternChange, SimpleGraphicsChange, 0)

namespace {

// A graphic without a pattern name, or with the empty one, records the
// empty string.
QString patternOf(const Graphic& graphic)
{
    const auto* meta = dynamic_cast<const MetaGraphic*>(&graphic);
    if (!meta || !meta->heldPatternName())
        return QStringLiteral("");
    return QString::fromUtf8(*meta->heldPatternName());
}

// The empty string puts back no name at all.
QString patternToWrite(const QString& pattern)
{
    return pattern.isEmpty() ? QString() : pattern;
}

} // namespace

PatternChange::PatternChange(GraphicView* view, GraphicList graphics)
    : AttributeGraphicsChange(view)
{
    graphicsToChange_ = std::move(graphics);
}

EffectAttributes EffectsAttribute::read(const Graphic& graphic)
{
    // Some readers answer through addresses of the graphic's own fields.
    auto& g = const_cast<Graphic&>(graphic);
    const auto* meta = dynamic_cast<const MetaGraphic*>(&graphic);
    EffectAttributes a;
    a.isMetaGraphic = meta != nullptr;
    a.gFlags = g.gFlags();
    a.g2Flags = g.g2Flags();
    a.g3Flags = g.g3Flags();
    a.lineWidth = g.lineWidth();
    a.color = g.color();
    a.borderColor = g.borderColor();
    a.storedLineWidth = g.Graphic::lineWidth();
    a.storedColor = g.Graphic::fillColor();
    a.storedBorderColor = g.Graphic::lineColor();
    if (meta) {
        a.tyFlags = meta->tyFlags();
        a.ty2Flags = meta->ty2Flags();
    }
    a.miterLimit = g.miterLimit();
    a.flat = g.flat();
    a.textColor = g.textColor();
    a.bgColor = g.bgColor();
    a.numCopies = g.number();
    a.multipleStepMethod = g.multipleStepMethod();
    a.deltaX = g.deltaX();
    a.deltaY = g.deltaY();
    a.multipleReduction = g.multipleReduction();
    a.multipleEndColor = g.multipleEndColor();
    a.multipleStartColor = g.multipleStartColor();
    a.outStepMethod = g.outStepMethod();
    a.outlineNeonNumber = g.outlineNeonNumber();
    a.outlineNeonStepMethod = g.outlineNeonStepMethod();
    a.outWidth = g.outWidth();
    a.outEndWidth = g.outEndWidth();
    a.outColor = g.outColor();
    a.outEndColor = g.outEndColor();
    a.fillMethod = g.fillMethod();
    a.fillDirection = g.fillDirection();
    a.numFillSteps = g.numFillSteps();
    if (const Point* offset = g.fillOffset())
        a.fillOffset = *offset;
    a.fillLineWidth = g.fillLineWidth();
    a.fillStartColor = g.fillStartColor();
    a.fillEndColor = g.fillEndColor();
    a.fillUnderLineColor = g.fillUnderLineColor();
    a.xShear = g.xShear();
    a.yShear = g.yShear();
    a.shadX = g.shadX();
    a.shadY = g.shadY();
    a.shadColor = g.shadColor();
    a.shadOff = g.shadOff();
    a.numRoseCopies = g.numberRoseCopies();
    a.roseStepMethod = g.roseStepMethod();
    a.roseAngle = g.roseAngle();
    a.roseStartColor = g.roseStartColor();
    a.roseEndColor = g.roseEndColor();
    a.radius = g.radius();
    a.pattern = patternOf(graphic);
    return a;
}

namespace {

// What a paste copies into every graphic: its flag words, line width and
// colours as it stores them. The selection is the page's: the mark stays
// as the page has it now.
void writeStoredLook(Graphic& g, const EffectAttributes& a)
{
    GFlags flags = GFlags::fromWord(a.gFlags);
    flags.selected = g.isSelected() ? 1 : 0;
    g.setGFlags(flags.word());
    g.setG2Flags(a.g2Flags);
    g.setG3Flags(a.g3Flags);
    g.Graphic::setLineWidth(&a.storedLineWidth);
    g.Graphic::changeColor(a.storedColor);
    g.Graphic::changeBorderColor(a.storedBorderColor);
}

// The effects an effect graphic takes from a paste, through its setters.
void writeEffects(MetaGraphic& g, const EffectAttributes& a)
{
    g.setLineWidth(&a.lineWidth);
    g.changeColor(a.color);
    g.changeBorderColor(a.borderColor);
    g.changeMiterLimit(&a.miterLimit);
    g.changeFlat(&a.flat);
    g.setTextColor(a.textColor);
    g.changeBgColor(a.bgColor);
    g.changeNumber(a.numCopies);
    g.changeMultipleStepMethod(a.multipleStepMethod);
    g.changeDeltaX(&a.deltaX);
    g.changeDeltaY(&a.deltaY);
    g.changeMultipleReduction(&a.multipleReduction);
    g.changeMultipleEndColor(a.multipleEndColor);
    g.changeMultipleStartColor(a.multipleStartColor);
    g.changeOutStepMethod(a.outStepMethod);
    g.changeOutlineNeonNumber(a.outlineNeonNumber);
    g.changeOutlineNeonStepMethod(a.outlineNeonStepMethod);
    g.changeOutWidth(&a.outWidth);
    g.changeOutEndWidth(&a.outEndWidth);
    g.changeOutColor(a.outColor);
    g.changeOutEndColor(a.outEndColor);
    g.changeFillMethod(a.fillMethod);
    g.changeFillDirection(a.fillDirection);
    g.changeNumFillSteps(a.numFillSteps);
    g.changeFillOffset(&a.fillOffset);
    g.changeFillLineWidth(&a.fillLineWidth);
    g.changeFillStartColor(a.fillStartColor);
    g.changeFillEndColor(a.fillEndColor);
    g.changeFillUnderLineColor(a.fillUnderLineColor);
    g.changeXShear(&a.xShear);
    g.changeYShear(&a.yShear);
    g.changeShadX(&a.shadX);
    g.changeShadY(&a.shadY);
    g.changeShadColor(a.shadColor);
    g.changeShadOff(&a.shadOff);
    g.changeNumberRoseCopies(a.numRoseCopies);
    g.changeRoseStepMethod(a.roseStepMethod);
    g.changeRoseAngle(&a.roseAngle);
    g.changeRoseStartColor(a.roseStartColor);
    g.changeRoseEndColor(a.roseEndColor);
    g.changeRadius(&a.radius);
    g.setPatternNameOnly(patternToWrite(a.pattern));
}

} // namespace

void EffectsAttribute::write(Graphic& g, const EffectAttributes& a)
{
    // A graphic of another kind takes only its stored look from a paste;
    // its own setters would reach further (a text's colour setter rewrites
    // its text).
    auto* meta = dynamic_cast<MetaGraphic*>(&g);
    if (!meta || !a.isMetaGraphic) {
        writeStoredLook(g, a);
        return;
    }
    // The flag words before the setters, which read them, and again after,
    // since the setters raise the picture's marks and switch effects on: the
    // graphic is then exactly as recorded. Its picture shows other settings
    // and is dropped, to be made anew when next drawn.
    writeStoredLook(g, a);
    meta->setTyFlags(a.tyFlags);
    meta->setTy2Flags(a.ty2Flags);
    writeEffects(*meta, a);
    writeStoredLook(g, a);
    meta->setTyFlags(a.tyFlags);
    meta->setTy2Flags(a.ty2Flags);
    meta->freeCache();
    meta->getReadyToDisplay();
}

PatternState PatternAttribute::read(const Graphic& graphic)
{
    return { graphic.usePattern(), patternOf(graphic), graphic.useFill() };
}

void PatternAttribute::write(Graphic& graphic, const PatternState& state)
{
    graphic.setPatternNameOnly(patternToWrite(state.pattern));
    graphic.changeUsePattern(state.usePattern);
    if (graphic.useFill() != state.useFill)
        graphic.changeUseFill(state.useFill);
    if (auto* meta = dynamic_cast<MetaGraphic*>(&graphic))
        meta->setMustResizeCache(true);
}

} // namespace moldra
