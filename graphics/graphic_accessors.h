// The attribute accessors of Graphic by name: the getters and setters that
// inspectors, attribute undo records and edits applied to a selection reach
// through platform/accessors.h.
#pragma once

namespace moldra {

class ClassInfo;

// Registers them in Graphic's table; run from Graphic's class definition.
void registerGraphicAccessors(const ClassInfo& info);

} // namespace moldra
