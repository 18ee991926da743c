// The undo records of the page's own settings: its grid, zoom, title and
// background colour. One template serves them all: the change reads the
// setting when it starts and again when the undo list completes it (or, for
// settings that say so, at every undo, so that redo returns to the setting
// found there), and writes it back and forth through the canvas's own
// setters with recording off.
//
// - "Grid Change": the stored spacing (not the snapping step), colour,
//   visibility and snapping. A run of grid edits of the same page is one
//   undo step, whose undo goes back to the grid before the run began.
// - "Zoom": the page's zoom.
// - "Page Name": the page's title; an empty title is kept as none.
// - "Page Color": the page's background colour.
#pragma once

#include "canvas/change.h"
#include "canvas/change_support.h"

#include "platform/color.h"

#include <QPointer>
#include <QString>

namespace moldra {

class GraphicView;

// The defaults a page setting inherits; `State` is what the change keeps.
template <class StateType>
struct PageSettingTraits {
    using State = StateType;
    // The state after is read at every undo; NO: when the change ends.
    static constexpr bool readsAfterAtUndo = false;
    // A newer change of the class and page right after this one is dropped
    // into it, and this one keeps the state from before the run.
    static constexpr bool runsMerge = false;
};

template <class Setting, UndoTitle title>
class PageSettingChange : public Change {
public:
    using State = typename Setting::State;

    PageSettingChange() = default;
    // initGraphicView:
    explicit PageSettingChange(GraphicView* view) : graphicView_(view) { }

    QString changeName() const override { return operationName(title.text); }
    void saveBeforeChange() override { old_ = Setting::read(graphicView()); }
    void saveAfterChange() override
    {
        if constexpr (!Setting::readsAfterAtUndo)
            new_ = Setting::read(graphicView());
    }
    void undoChange() override
    {
        if constexpr (Setting::readsAfterAtUndo)
            new_ = Setting::read(graphicView());
        write(old_);
        Change::undoChange();
    }
    void redoChange() override
    {
        write(new_);
        Change::redoChange();
    }
    bool subsumeChange(Change& newer) override
    {
        // Another page's edit is a step of its own: merged here, its undo
        // would touch this page only.
        auto* same = dynamic_cast<PageSettingChange*>(&newer);
        return Setting::runsMerge && same && same->graphicView() == graphicView();
    }

    // None once the canvas was deleted (a step of a page that is gone then
    // changes nothing).
    GraphicView* graphicView() const { return graphicView_.data(); }
    const State& oldState() const { return old_; }
    const State& newState() const { return new_; }

private:
    void write(const State& state)
    {
        GraphicView* view = graphicView();
        if (!view)
            return;
        writeUnrecorded(*this, [&] { Setting::write(*view, state); });
        // The page's inspector shows the setting as the step left it, not
        // as it was typed there.
        reloadPageInspectorOf(*view);
    }

    QPointer<GraphicView> graphicView_;
    State old_ {};
    State new_ {};
};

struct PageGrid {
    float spacing = 0;
    Color gray;
    bool visible = false;
    bool enabled = false;
};

struct GridSetting : PageSettingTraits<PageGrid> {
    static constexpr bool readsAfterAtUndo = true;
    static constexpr bool runsMerge = true;
    static PageGrid read(const GraphicView* view);
    static void write(GraphicView& view, const PageGrid& grid);
};

// Zoom and background belong to the framework's layer of the canvas: other
// canvases keep them as they are.
struct ZoomSetting : PageSettingTraits<float> {
    static constexpr bool readsAfterAtUndo = true;
    static float read(const GraphicView* view);
    static void write(GraphicView& view, float zoom);
};

struct PageTitleSetting : PageSettingTraits<QString> {
    // A null string for no title.
    static QString read(const GraphicView* view);
    static void write(GraphicView& view, const QString& title);
};

struct PageColorSetting : PageSettingTraits<Color> {
    static Color read(const GraphicView* view);
    static void write(GraphicView& view, const Color& color);
};

class GridChange : public PageSettingChange<GridSetting, "Grid Change"> {
    MOLDRA_OBJECT(GridChange)
public:
    using PageSettingChange::PageSettingChange;
};
class ZoomChange : public PageSettingChange<ZoomSetting, "Zoom"> {
    MOLDRA_OBJECT(ZoomChange)
public:
    using PageSettingChange::PageSettingChange;
};
class ViewNameChange : public PageSettingChange<PageTitleSetting, "Page Name"> {
    MOLDRA_OBJECT(ViewNameChange)
public:
    using PageSettingChange::PageSettingChange;
};
class ViewColorChange : public PageSettingChange<PageColorSetting, "Page Color"> {
    MOLDRA_OBJECT(ViewColorChange)
public:
    using PageSettingChange::PageSettingChange;
};

} // namespace moldra
