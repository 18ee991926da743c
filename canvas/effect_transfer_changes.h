// The undo records of edits that move a whole look onto the selected
// graphics, made from the template in canvas/attribute_change.h:
//
// - "Paste Effects": every effect attribute of one graphic copied onto each
//   selected graphic (Paste Effects, an effect file applied or dropped). A
//   detail keeps the 47 attributes of its graphic; an effect graphic's two
//   effect flag words too. Undo reads the state after the paste first, so
//   redo puts back what the graphics had when the user first undid.
// - "Pattern": a pattern dropped on a graphic; the pattern name, the
//   pattern switch and the fill switch.
//
// Neither merges a following change of its class; a group's members get a
// detail each. Writing back gives an effect graphic every recorded value,
// its flag words last and whole (the setters raise the picture's marks),
// and drops its picture, which is made anew when next drawn; a graphic of
// another kind gets only what a paste copies into it, its stored line width,
// colours and flag words. A graphic keeps its current selection mark.
#pragma once

#include "canvas/attribute_change.h"

#include "platform/color.h"
#include "platform/geometry.h"

#include <QString>

#include <cstdint>

namespace moldra {

class Graphic;

struct EffectAttributes {
    bool isMetaGraphic = false;
    std::uint32_t gFlags = 0, g2Flags = 0, g3Flags = 0;
    float lineWidth = 0;
    Color color, borderColor;
    // The graphic's own line width and colours as it stores them: an effect
    // graphic or a text answers the getters above with its outline's or its
    // text's, and a paste copies these too.
    float storedLineWidth = 0;
    Color storedColor, storedBorderColor;
    std::uint16_t tyFlags = 0, ty2Flags = 0;
    float miterLimit = 0, flat = 0;
    Color textColor, bgColor;
    int numCopies = 0, multipleStepMethod = 0;
    float deltaX = 0, deltaY = 0, multipleReduction = 0;
    Color multipleEndColor, multipleStartColor;
    int outStepMethod = 0, outlineNeonNumber = 0, outlineNeonStepMethod = 0;
    float outWidth = 0, outEndWidth = 0;
    Color outColor, outEndColor;
    int fillMethod = 0, fillDirection = 0, numFillSteps = 0;
    Point fillOffset;
    float fillLineWidth = 0;
    Color fillStartColor, fillEndColor, fillUnderLineColor;
    float xShear = 0, yShear = 0;
    Color shadColor;
    float shadOff = 0, shadX = 0, shadY = 0;
    int numRoseCopies = 0, roseStepMethod = 0;
    float roseAngle = 0;
    Color roseStartColor, roseEndColor;
    float radius = 0;
    // The empty string for none.
    QString pattern;

    bool operator==(const EffectAttributes&) const = default;
};

struct EffectsAttribute : AttributeTraits<EffectAttributes> {
    static constexpr bool redoesStateAtUndo = true;
    static EffectAttributes read(const Graphic& graphic);
    static void write(Graphic& graphic, const EffectAttributes& state);
};

struct PatternState {
    bool usePattern = false;
    QString pattern;
    // A dropped pattern switches the fill on too.
    bool useFill = false;
    bool operator==(const PatternState&) const = default;
};

struct PatternAttribute : AttributeTraits<PatternState> {
    static constexpr bool redoesStateAtUndo = true;
    static PatternState read(const Graphic& graphic);
    static void write(Graphic& graphic, const PatternState& state);
};

class PasteEffectsDetail : public AttributeChangeDetail<EffectsAttribute> {
    MOLDRA_OBJECT(PasteEffectsDetail)
};
class PatternDetail : public AttributeChangeDetail<PatternAttribute> {
    MOLDRA_OBJECT(PatternDetail)
};

class PasteEffectsChange
    : public AttributeGraphicsChange<EffectsAttribute, PasteEffectsDetail, "Paste Effects"> {
    MOLDRA_OBJECT(PasteEffectsChange)
public:
    using AttributeGraphicsChange::AttributeGraphicsChange;
};
class PatternChange : public AttributeGraphicsChange<PatternAttribute, PatternDetail, "Pattern"> {
    MOLDRA_OBJECT(PatternChange)
public:
    using AttributeGraphicsChange::AttributeGraphicsChange;
    // The change for these graphics of the page, whatever is selected.
    PatternChange(GraphicView* view, GraphicList graphics);
    // Starts in the given undo list (the page's document) rather than the
    // key window's: a page's graphics switched while another window, or
    // none of the page's, is key.
    bool startChangeInList(ChangeManager* list) { return startChangeInManager(list); }
};

} // namespace moldra
