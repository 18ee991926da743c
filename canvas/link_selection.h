// The selection texts a page's links name their sources and destinations
// by. Link files and documents store them, so their forms are fixed:
//
//   whole page   kAllSelection
//   nothing      empty data
//   rectangle    "0 X Y W H"  (X, Y truncated; W, H rounded half up)
//   graphics     "2 N I1 ... IN"  top-level identifiers, last selected first
//   one graphic  "1 I" and a zero byte  (a link's destination graphic)
//
// Texts come from other documents and link files: a reader takes nothing
// from a text that is not exactly one of these forms.
#pragma once

#include "platform/geometry.h"

#include <QByteArray>

#include <optional>
#include <vector>

namespace moldra {

inline constexpr const char* kAllSelection = "all";

// The rectangle form of r.
QByteArray rectangleSelection(const Rect& r);
// The graphics form of the identifiers, written in the order given.
QByteArray graphicsSelection(const std::vector<int>& identifiers);

bool isAllSelection(const QByteArray& selection);
// The rectangle of the rectangle form; none for any other text, or for one
// whose values are missing, not numbers or not finite.
std::optional<Rect> selectionRectangle(const QByteArray& selection);
// The identifiers of the graphics form; none for any other text, or when N
// does not match the identifiers that follow.
std::optional<std::vector<int>> selectionIdentifiers(const QByteArray& selection);

} // namespace moldra
