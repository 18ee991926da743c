// The records a graphic carries for later layers: its link and export record
// (webexport's HTMLRecord) and its animation (product's AnimationRecord).
//
// A graphic only keeps, archives and copies them, so it holds each through
// one of these bases and never sees the record classes. The typed access
// (Graphic::htmlRecord, Graphic::animationRecord and their setters) is
// defined beside each record class. An archive that holds any other object
// where a record belongs is refused as it is read.
#pragma once

#include "platform/object.h"

namespace moldra {

// The base of HTMLRecord.
class HtmlRecordBase : public Object { };

// The base of AnimationRecord.
class AnimationRecordBase : public Object { };

} // namespace moldra
