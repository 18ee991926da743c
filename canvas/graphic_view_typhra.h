// GraphicViewTyphra: the product's page, the class of every page of a
// product document.
//
// On top of the framework canvas it adds fitting a placed graphic exactly
// to the page (after asking, as the user default "ScaleImages" says),
// printing at zoom 1 and printing only the visible part of a zoomed page,
// growing the window after a zoom-in, font changes recorded whichever view
// is first responder, its menu validation, and the upgrade of a page read
// from an older document. Its archive is the framework canvas's; reading
// recomputes the layer new graphics get.
//
// Effects (graphic_view_typhra_effects.cpp): copying the effects of one
// effect graphic and pasting them onto the selection, effect files
// ("moldraFX") saved, applied and dropped on the page, and undoing the scale
// of effect graphics, each pasting or unscaling one undo step. New text
// graphics belong with the text graphics; until then their items stay
// disabled, as does making outlines of Super Text until there are paths.
#pragma once

#include "canvas/graphic_view_kestrin.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace moldra {

class MetaGraphic;

class GraphicViewTyphra : public GraphicViewKestrin {
    MOLDRA_OBJECT(GraphicViewTyphra)
public:
    GraphicViewTyphra();
    ~GraphicViewTyphra() override;

    // ===== Pictures (webexport/graphic_view_typhra_images.cpp) =====

    // JPEG and GIF files ("jpg", "JPEG", "JPG", "jpeg", "gif", "GIF").
    bool canImportOtherImageType(const QString& extension) const override;
    // An image of the file decoded with the gamma of "JpegGamma"; none
    // when it cannot be read.
    GraphicPtr importOtherImageType(const QString& path) override;
    // A file dropped or opened with Alternate held (and no link asked for)
    // becomes the page's template image; any other goes the canvas's way.
    int loadFileExtensionDoLinkAtIcon(const QString& path, const QString& extension, bool doLink, Point p) override;
    // A linked image keeps only its link when "CopyLinkLocally" is off.
    void linkedGraphicWasJustDropped(Graphic* graphic) override;

    // ===== The table preview (webexport/graphic_view_typhra_html.cpp) =====

    // The table preview of the page's HTML part (graphic_view_html.h) kept
    // current. The framework's additional graphics; with the preview, the
    // record's margins in the page border colour (unless
    // "DontDrawPageBorder") and the table's grid.
    void drawPageBorder(const Rect& rect) override;
    // Each also redraws the table area while the preview shows.
    void insertGraphic(const GraphicPtr& graphic) override;
    using GraphicViewKestrin::move;
    bool move(const Event& event) override;
    void delete_(Object* sender) override;
    bool firstChanceInNudge() override;
    bool lastChanceInNudge() override;
    void beforeResize() override;
    void afterResize() override;
    // The undo and redo of graphics changes.
    void redrawGraphicsAfterChangeAgentPerforms(const GraphicList& graphics,
        const std::function<void()>& agentPerforms) override;
    // ===== Addresses dropped (webexport/graphic_view_typhra_url_drops.cpp) =====

    // A drag offering an address or its title (the URL types, or a link
    // dragged from a browser) shows the generic operation over a graphic and
    // none over empty page; the drop links the frontmost graphic under it
    // (GraphicViewHtml::acceptsURLTitleAtPoint). A drop without a sound
    // address is refused.
    // Every other drag goes the canvas's way. Text being edited takes its
    // own drops: its editor lies over the page and gets them first.
    int draggingEntered(DraggingInfo* info) override;
    int draggingUpdated(DraggingInfo* info) override;
    bool performDragOperation(DraggingInfo* info) override;
    void concludeDragOperation(DraggingInfo* info) override;

    // The page's colour; a page's own HTML record that follows the page's
    // colour takes it too (never the document's master record).
    void setBgColor(const Color& color) override;

    // ===== Archive =====

    // The framework canvas's reader, then the last selected layer is
    // recomputed from the page's layers.
    void initWithCoder(Unarchiver& coder) override;

    // ===== Layers =====

    // The layer number new graphics get; 0 is the base layer. Set only to
    // a layer the page has.
    int lastLayerSelected() const override { return lastLayerSelected_; }
    void setLastLayerSelected(int number) override;
    // The layer of the selection, which becomes the last selected one; -2
    // for graphics of several layers (nothing changes), the field for an
    // empty selection.
    int getLastLayerSelected();
    // After reading: the selection's layer when the page has that layer,
    // else 0.
    void getLastLayerSelectedFromScratch();

    // ===== The panels around the page (graphic_view_typhra_panels.cpp) =====

    // The inspector, then the zoom accessory's name of the selection and
    // the layers panel.
    void updateInspector() override;
    // "Nothing Selected", the one graphic's title (the first's for several
    // of one class) or "Multiple Selection", beside the zoom pop-up.
    void updateZoomer();
    // While the layers panel shows, it shows this page with its last
    // selected layer.
    GraphicViewTyphra* loadLayerInspector();

    // ===== Stepping the selection (graphic_view_typhra_panels.cpp) =====

    // An empty page beeps; with every graphic selected the selection is
    // emptied; otherwise the framework canvas steps to the next or previous
    // graphic. The inspector is refreshed in every case.
    void selectNext(Object* sender) override;
    void selectPrev(Object* sender) override;
    // Tab steps forwards and Shift-Tab backwards while the page is first
    // responder and no text is edited; other keys go the canvas's way.
    void keyDown(const Event& event) override;

    // ===== Placing large graphics (graphic_view_typhra_printing.cpp) =====

    // Nothing unless the graphic is strictly wider or higher than the page.
    // Then "ScaleImages": 0 asks ("Load Image"), 2 scales, anything else
    // leaves it. Scaling fits the page exactly in one direction and keeps
    // the aspect ratio. None after "Cancel" (nothing is placed).
    GraphicView* scaleGraphicAsNeeded(Graphic* graphic) override;

    // ===== Printing (graphic_view_typhra_printing.cpp) =====

    float savedZoom() const { return savedZoom_; }

    // Changes the zoom without touching the cache: the coordinate system
    // and the frame scale by the ratio to the old zoom, and every graphic
    // hears the change (from the last to the first).
    void setZoomForPrinting(float zoom);
    // Remembers the zoom and goes to zoom 1; restoreZoom goes back.
    void saveZoom() override;
    void restoreZoom() override;
    // Prints through the framework canvas's print at zoom 1, and returns to
    // the former zoom.
    void doPrint(Object* sender);
    // YES, with pages 1 to 1, above zoom 1 while "PrintVisibleWhenZoomed"
    // is on; otherwise the page is paginated normally.
    bool knowsPagesFirstLast(int* first, int* last) const override;
    // The zoom rectangle for page 1, the zero rectangle for any other.
    Rect rectForPage(int page) const override;
    // Records the visible rectangle as the zoom rectangle (before printing).
    void getZoomRect();
    static Rect zoomRect();

    // ===== Window size after a zoom-in (graphic_view_typhra_printing.cpp) =====

    // Only when the old zoom was below 1 and below the new one: the window's
    // content becomes the size the document computes for the page, limited
    // to the main screen.
    void modifyWindowSizeForOldZoom(float oldZoom) override;

    // ===== Upgrading pages of older documents =====

    // A new page with the old canvas's frame, graphics and grid settings;
    // the old canvas's list is emptied. None for none.
    static std::shared_ptr<GraphicViewTyphra> newFromGraphicView(GraphicView* old);
    void doNewStuff(GraphicView* old);

    // ===== Effects (graphic_view_typhra_effects.cpp) =====

    // The effect graphic read from a file or written to one (see
    // effects/effect_files.h): none for an empty path or an unreadable file.
    static bool saveGraphicToFXFile(const std::shared_ptr<const Graphic>& graphic, const QString& path,
        QString* error = nullptr);
    static std::shared_ptr<Graphic> graphicFromFXFile(const QString& path);
    // The effects copy, shared by every page of every document; none until
    // effects are first copied.
    static const std::shared_ptr<MetaGraphic>& effectsCopy();
    static void forgetEffectsCopy();

    // With one effect graphic selected, a copy of it (its attributes only)
    // becomes the effects copy; otherwise nothing.
    void copyEffects(Object* sender);
    // The effects copy's effects onto the selection, as one step.
    void pasteEffects(Object* sender);
    void pasteEffectsWithGraphic(const Graphic* graphic);
    // Writes the one selected effect graphic to the file; false, writing
    // nothing, without exactly one effect graphic selected or when the
    // write fails (the reason in `error`).
    bool saveFXFile(const QString& path, QString* error = nullptr);
    // The effects of the file's effect graphic onto the selection; false,
    // changing nothing, when the file holds none.
    bool loadEffectsFile(const QString& path);
    // An effect file dropped at the point: with Control, Alternate or
    // Command the file's graphic is placed there; otherwise its effects go
    // to the frontmost effect graphic under the point, which becomes the
    // selection. An unreadable file is refused with a message.
    bool acceptsEffectAtPoint(const QString* path, Point p, std::uint32_t modifiers) override;
    // Every selected effect graphic back to scale 1, as one step.
    void unscaleObjects(Object* sender);

    // ===== Text (graphic_view_typhra_text_editing.cpp) =====

    // A paragraph text made from RTF data (isRTF) or text, inserted as one
    // "New" step; false when the data holds no text.
    bool newRTFIsRTF(const QByteArray& data, bool isRTF);
    // A paragraph text holding the string in the font panel's font; false for
    // an empty string.
    bool newText(const QString& string);
    // Whether a text is being edited in place (the editing view holds the
    // editor).
    bool isEditing() const;
    // While editing the editor is first responder, otherwise the page.
    void adjustFirstResponderIfNecessary();

    // Spelling: the text being edited is checked from its selection on;
    // then the page's texts in reading order, each opened in turn, once
    // round the page. Opening and leaving a text records nothing unless the
    // user changed it meanwhile.
    int spellDocumentTag();
    void checkSpelling(Object* sender);
    // The sender's word (the spelling panel's) is ignored in this page.
    void ignoreSpelling(Object* sender);
    void showGuessPanel(Object* sender);

    // ===== Pasting and stray graphics (graphic_view_typhra_gremlins.cpp) =====

    // A pasted graphic of a layer the page does not have goes to layer 0,
    // taking its visibility and lock; every graphic may be pasted.
    bool allowPasteOf(Graphic* graphic) override;
    // Stray: at most 1 point in both directions; at most 1 point in one
    // direction unless a line with effects; or wholly off the page.
    bool isGremlin(const Graphic& graphic) const;
    // The same for a graphic covering `onPage` on the page (a group's
    // member, judged where its groups show it).
    bool isGremlinAt(const Graphic& graphic, const Rect& onPage) const;
    // Every stray graphic taken off the page and out of its groups (a group
    // left empty too) as one "Remove Stray Graphics" step, each group that
    // lost members fitted round those that stay; an alert says how many
    // went and names each.
    void removeGremlins(Object* sender);
    // How many the last clean-up removed.
    static int gremlinsRemoved();

    // ===== Commands =====

    // Records one "Font Change" around the selection's font change,
    // whichever view is first responder.
    void changeFont(Object* sender);
    // The selected Super Text graphics become paragraph texts, the
    // paragraph texts Super Text; the converted graphics are selected, all
    // in one "Convert Text" step (graphic_view_typhra_text.cpp).
    void convertTextType(Object* sender);
    bool validateMenuItem(MenuItem& item) override;
    // Hooks for page backgrounds; nothing here.
    GraphicViewTyphra* addPageBackground() { return this; }
    GraphicViewTyphra* removePageBackground() { return this; }

    // ===== What a module draws on every page =====

    // A drawer a module installs (the Animator's frame box): every page
    // calls it after the framework's additional graphics, above the
    // template image and below the graphics, with the current PostScript
    // context set, and told which page draws (a module may draw on some
    // pages only); it answers whether it drew. One drawer at a time; none
    // removes it. Installing one does not redraw any page.
    using AdditionalGraphicsDrawer = std::function<bool(const GraphicViewTyphra& page, const Rect& rect)>;
    static void setAdditionalGraphicsDrawer(AdditionalGraphicsDrawer drawer);

protected:
    void drawAdditionalGraphics(const Rect& rect) override;
    bool focusNextPrevChild(bool next) override;

private:
    // Whether the drag over the page carries an address (set as it enters).
    bool urlDrag_ = false;
    float savedZoom_ = 1;
    int lastLayerSelected_ = 0;
};

} // namespace moldra
