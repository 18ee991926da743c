// The undo record of a new text typed for the selected graphics ("Text
// Change"). Each graphic keeps its text and, for Super Text, its kerning
// switch and every kerning value: a shorter text drops the values past its
// end, and undo gives them back with the old text.
#pragma once

#include "canvas/attribute_change.h"
#include "canvas/kern_changes.h"

#include <QString>

namespace moldra {

struct TextWithKerning {
    QString text;
    Kerning kerning;
    bool operator==(const TextWithKerning&) const = default;
};

struct TextWithKerningAttribute : AttributeTraits<TextWithKerning> {
    static constexpr bool redoesStateAtUndo = true;
    static TextWithKerning read(const Graphic& graphic);
    static void write(Graphic& graphic, const TextWithKerning& state);
};

class TextChangeDetail : public AttributeChangeDetail<TextWithKerningAttribute> {
    MOLDRA_OBJECT(TextChangeDetail)
};

class TextGraphicsChange
    : public AttributeGraphicsChange<TextWithKerningAttribute, TextChangeDetail, "Text Change"> {
    MOLDRA_OBJECT(TextGraphicsChange)
public:
    using AttributeGraphicsChange::AttributeGraphicsChange;
};

} // namespace moldra
