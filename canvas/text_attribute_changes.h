// The undo records of whole-text changes of the selection: "Font Change",
// "Text Color" and "Text Alignment", and of the date markers' "Date Format"
// and "Date Update", made from the template in canvas/attribute_change.h.
//
// A paragraph text keeps its fonts, colours and alignments in its RTF, run
// by run: its record keeps the RTF before the change and at undo, so undo
// gives back every run as it was (setting one font or colour back on the
// whole text would lose the runs). Other graphics (Super Text, the address
// block's alignment) keep the one value they have.
#pragma once

#include "canvas/attribute_change.h"

#include "platform/attribute_value.h"
#include "platform/font_metrics.h"

#include <QByteArray>

#include <optional>

namespace moldra {

class Graphic;

struct TextState {
    // A paragraph text's RTF.
    std::optional<QByteArray> rtf;
    // Another graphic's value, through its accessor ("textColor",
    // "textAlignment"); none when it has no such attribute.
    std::optional<AttributeValue> value;
    // The one font of a text that is not rich (Super Text).
    std::optional<Font> font;
    bool operator==(const TextState&) const = default;
};

struct TextFontAttribute : AttributeTraits<TextState> {
    static constexpr bool redoesStateAtUndo = true;
    static TextState read(const Graphic& graphic);
    static void write(Graphic& graphic, const TextState& state);
};

struct TextColorAttribute : AttributeTraits<TextState> {
    static constexpr bool redoesStateAtUndo = true;
    static TextState read(const Graphic& graphic);
    static void write(Graphic& graphic, const TextState& state);
};

struct TextAlignmentAttribute : AttributeTraits<TextState> {
    static constexpr bool redoesStateAtUndo = true;
    static TextState read(const Graphic& graphic);
    static void write(Graphic& graphic, const TextState& state);
};

class TextFontChangeDetail final : public AttributeChangeDetail<TextFontAttribute> {
    MOLDRA_OBJECT(TextFontChangeDetail)
};
class TextFontGraphicsChange final
    : public AttributeGraphicsChange<TextFontAttribute, TextFontChangeDetail, "Font Change"> {
    MOLDRA_OBJECT(TextFontGraphicsChange)
public:
    using AttributeGraphicsChange::AttributeGraphicsChange;
};

class TextColorChangeDetail final : public AttributeChangeDetail<TextColorAttribute> {
    MOLDRA_OBJECT(TextColorChangeDetail)
};
class TextColorGraphicsChange final
    : public AttributeGraphicsChange<TextColorAttribute, TextColorChangeDetail, "Text Color"> {
    MOLDRA_OBJECT(TextColorGraphicsChange)
public:
    using AttributeGraphicsChange::AttributeGraphicsChange;
};

class TextAlignmentChangeDetail final : public AttributeChangeDetail<TextAlignmentAttribute> {
    MOLDRA_OBJECT(TextAlignmentChangeDetail)
};
class TextAlignmentGraphicsChange final
    : public AttributeGraphicsChange<TextAlignmentAttribute, TextAlignmentChangeDetail, "Text Alignment"> {
    MOLDRA_OBJECT(TextAlignmentGraphicsChange)
public:
    using AttributeGraphicsChange::AttributeGraphicsChange;
};

// A date marker's format (-2 for none) and whether it keeps itself up to
// date; other graphics have neither and are left alone.
struct DateFormatAttribute : AttributeTraits<int> {
    static int read(const Graphic& graphic);
    static void write(Graphic& graphic, int format);
};

struct DateUpdateAttribute : AttributeTraits<int> {
    static int read(const Graphic& graphic);
    static void write(Graphic& graphic, int update);
};

class DateFormatChangeDetail final : public AttributeChangeDetail<DateFormatAttribute> {
    MOLDRA_OBJECT(DateFormatChangeDetail)
};
class DateFormatGraphicsChange final
    : public AttributeGraphicsChange<DateFormatAttribute, DateFormatChangeDetail, "Date Format"> {
    MOLDRA_OBJECT(DateFormatGraphicsChange)
public:
    using AttributeGraphicsChange::AttributeGraphicsChange;
};

class DateUpdateChangeDetail final : public AttributeChangeDetail<DateUpdateAttribute> {
    MOLDRA_OBJECT(DateUpdateChangeDetail)
};
class DateUpdateGraphicsChange final
    : public AttributeGraphicsChange<DateUpdateAttribute, DateUpdateChangeDetail, "Date Update"> {
    MOLDRA_OBJECT(DateUpdateGraphicsChange)
public:
    using AttributeGraphicsChange::AttributeGraphicsChange;
};

} // namespace moldra
