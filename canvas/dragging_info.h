// What a drag over a page canvas carries, as the canvas's dragging steps
// read it: the dragged data, the operations the source offers (1 copy,
// 2 link, 4 generic, as the answers), the point under the mouse in page
// coordinates and the modifier keys held.
//
// Files travel as URLs ("text/uri-list"), as from a file manager.
//
// Colours travel as Qt's colour type ("application/x-color"), so a colour
// dragged from any Qt colour control drops on a page; a CMYK colour keeps its
// space.
#pragma once

#include "platform/color.h"
#include "platform/geometry.h"

#include <QDropEvent>
#include <QStringList>

#include <cstdint>

#include <optional>

namespace moldra {

class GraphicView;

// The drag operations a source offers and a target answers, as bits of a mask.
inline constexpr unsigned NoOperation = 0;
inline constexpr unsigned CopyOperation = 1;
inline constexpr unsigned LinkOperation = 2;
inline constexpr unsigned GenericOperation = 4;

class DraggingInfo {
public:
    DraggingInfo(const QDropEvent& event, const GraphicView& view);

    const QMimeData* draggingPasteboard() const { return data_; }
    unsigned draggingSourceOperationMask() const { return mask_; }
    Point draggingLocation() const { return location_; }
    Qt::KeyboardModifiers modifiers() const { return modifiers_; }

    // The dragged colour, when the drag carries one.
    std::optional<Color> color() const;
    // The dragged files' paths, in order: the local files of the dragged
    // URLs. Empty when the drag carries no file names.
    QStringList filenames() const;
    bool hasFilenames() const;
    // The modifier flags held (Command on Qt's Control key).
    std::uint32_t modifierFlags() const;
    // Puts a colour on drag data, as a colour control dragging it does.
    static void setColor(QMimeData& data, const Color& color);

    // The drop a page is concluding, while it places what was dropped (the
    // files it loads ask for the modifiers held); none otherwise.
    static const DraggingInfo* beingConcluded();
    class Concluding {
    public:
        explicit Concluding(const DraggingInfo& info);
        ~Concluding();
        Concluding(const Concluding&) = delete;
        Concluding& operator=(const Concluding&) = delete;

    private:
        const DraggingInfo* previous_;
    };

private:
    const QMimeData* data_ = nullptr;
    unsigned mask_ = 0;
    Point location_;
    Qt::KeyboardModifiers modifiers_;
};

} // namespace moldra
