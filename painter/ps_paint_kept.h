// Marks kept from one render for the next. Reading a graphic's PostScript
// costs about as much as painting its marks, and a page drawn again at the
// same zoom and window (a damaged part, each step of a drag, the window
// shown again) reads the same graphics again. A reading is kept by what it
// was read from: the PostScript's bytes, the device transform and the
// drawn area. An edit writes other PostScript and so finds nothing kept:
// there is nothing to invalidate, and a kept reading is the very list a new
// reading would make.
#pragma once

#include "painter/ps_paint_list.h"

#include <QByteArrayView>
#include <QRect>
#include <QTransform>

#include <cstddef>
#include <functional>
#include <optional>

namespace moldra {

class PSPaintKept {
public:
    // What a reading made (nothing where the painter refused the
    // PostScript) and how it depends on the drawn area
    // (PSPaintInterpreter::leftOutOfDrawnArea, cutToDrawnArea).
    struct Reading {
        std::optional<PSPaintList> marks;
        bool leftOutOfDrawnArea = false;
        bool cutToDrawnArea = false;
    };

    // The marks of `prefix` then `text` under `deviceFromUser` for the
    // drawn area (none: everything), as kept from an earlier reading that
    // holds for that area; else those `read` makes, kept for later.
    static std::optional<PSPaintList> marksOf(QByteArrayView prefix, QByteArrayView text,
        const QTransform& deviceFromUser, std::optional<QRect> drawnArea, const std::function<Reading()>& read);

    // Forgets every reading.
    static void clear();
    // About how many bytes the kept readings hold, their PostScript with
    // them.
    static std::size_t bytes();

    // Past this the readings used longest ago are forgotten.
    static constexpr std::size_t kMaxBytes = std::size_t(48) << 20;
    // Readings of one PostScript kept at once (at other zooms or windows).
    static constexpr std::size_t kMaxReadingsOfOneText = 4;
};

} // namespace moldra
