// The undo records of Super Text kerning: "Kern" (amounts set or added over
// a range, or scaled), "Use Kern" (kerning switched on or off) and "Clear
// Kerning" (every value dropped). Each keeps the kerning switch and every
// value of each selected Super Text, so that undo gives back what the edit
// dropped; redo writes what undo found. Other graphics in the selection
// are left alone. The edit itself is the caller's, made between the
// change's start and end.
#pragma once

#include "canvas/attribute_change.h"

#include <optional>
#include <vector>

namespace moldra {

class Graphic;

struct Kerning {
    bool useKern = false;
    std::optional<std::vector<float>> values;
    bool operator==(const Kerning&) const = default;
};

struct KerningAttribute : AttributeTraits<Kerning> {
    static constexpr bool redoesStateAtUndo = true;
    static Kerning read(const Graphic& graphic);
    static void write(Graphic& graphic, const Kerning& kerning);
};

class KerningChangeDetail : public AttributeChangeDetail<KerningAttribute> {
    MOLDRA_OBJECT(KerningChangeDetail)
};

class KernGraphicsChange : public AttributeGraphicsChange<KerningAttribute, KerningChangeDetail, "Kern"> {
    MOLDRA_OBJECT(KernGraphicsChange)
public:
    using AttributeGraphicsChange::AttributeGraphicsChange;
};
class UseKernGraphicsChange
    : public AttributeGraphicsChange<KerningAttribute, KerningChangeDetail, "Use Kern"> {
    MOLDRA_OBJECT(UseKernGraphicsChange)
public:
    using AttributeGraphicsChange::AttributeGraphicsChange;
};
class ClearKerningGraphicsChange
    : public AttributeGraphicsChange<KerningAttribute, KerningChangeDetail, "Clear Kerning"> {
    MOLDRA_OBJECT(ClearKerningGraphicsChange)
public:
    using AttributeGraphicsChange::AttributeGraphicsChange;
};

} // namespace moldra
