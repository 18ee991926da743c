// What graphics ask of objects that later layers make: the inspector
// controller, object links between documents and their link manager.
//
// As with the application's roles (framework/app_roles.h), a class takes a
// role by deriving from it besides its Object base, and a graphic finds the
// role with dynamic_cast: an object without it, or no object at all, is
// asked nothing and the graphic goes on with the neutral answer (no
// inspector, no link, nothing revived).
#pragma once

#include "platform/geometry.h"
#include "platform/object.h"

#include <QByteArray>
#include <QString>

class QTextEdit;

namespace moldra {

class Graphic;

// Taken by the application's inspector controller.
class InspectorControllerRole {
public:
    virtual ~InspectorControllerRole() = default;

    // The scale-and-rotation inspector and the general graphic inspector:
    // a plain graphic's first and second inspectors. Not owned.
    virtual Object* graphicInspector() const = 0;
    virtual Object* graphicInspector2() const = 0;
    // The selection of a text being edited changed: the text-link
    // inspector shows the link under it (the link and number are not
    // used; -2 updates the inspector without showing it).
    virtual void showTextLinkNumberInText(Object* link, int number, QTextEdit* text)
    {
        (void)link, (void)number, (void)text;
    }
    // Whether the inspector can show the graphic.
    virtual bool appliesTo(Object* inspector, Graphic* graphic) const = 0;
    // A newly created graphic reached a valid size.
    virtual void graphicComplete(Graphic* graphic) = 0;
    // The box graphic inspector and the size-and-location inspector: a box
    // graphic's first and second inspectors. None where the controller has
    // none. Not owned.
    virtual Object* boxGraphicInspector() const { return nullptr; }
    virtual Object* sizeLocInspector() const { return nullptr; }
    // The corner radius inspector: a rounded box's first inspector. Not
    // owned; none where the controller has none.
    virtual Object* objectRadiusInspector() const { return nullptr; }
    // The nudge inspector while it is shown, else none. Not owned. It
    // follows a graphic's bounds while a mouse loop moves the graphic.
    virtual Object* nudger() const { return nullptr; }
    virtual void loadBounds(const Rect& bounds) { (void)bounds; }
    // The inspectors of paragraph texts, aligned text blocks and date
    // markers. Not owned.
    virtual Object* textInspector() const { return nullptr; }
    virtual Object* addressInspector() const { return nullptr; }
    virtual Object* dateInspector() const { return nullptr; }
    // The inspectors of images: bitmaps get the TIFF inspector, EPS
    // drawings the EPS one. Not owned.
    virtual Object* tiffInspector() { return nullptr; }
    virtual Object* epsInspector() { return nullptr; }

    // What an effect graphic asks while it is made: the controller looks at
    // it (setCurrTYG), writes the panel's values into it (loadValuesIntoTYG)
    // and lets it remember the inspector shown (setInspectorsOf).
    virtual void setCurrTYG(Graphic* graphic) { (void)graphic; }
    virtual void loadValuesIntoTYG(Graphic* graphic) { (void)graphic; }
    virtual void setInspectorsOf(Graphic* graphic) { (void)graphic; }
    // The panel's values into the canvas's selected graphic, with no undo
    // record of its own (a Super Text whose editing ends).
    virtual void loadValues() { }
    // An effect graphic's first and second inspectors, by its effects.
    // Not owned; none when nothing fits.
    virtual Object* findFirstAppropriateInspectorFor(Graphic* graphic) { (void)graphic; return nullptr; }
    virtual Object* findSecondAppropriateInspectorFor(Graphic* graphic) { (void)graphic; return nullptr; }

    // The arc inspector: an arc's first inspector. Not owned; none where
    // the controller has none.
    virtual Object* arcInspector() { return nullptr; }
    // The inspector the controller makes once under the name (the class
    // "<name>Inspector"), for tools that bring their own inspector; none
    // when there is no such class. Not owned.
    virtual Object* inspectorNamed(const QString& name, int bay) { (void)name; (void)bay; return nullptr; }

    // The inspectors of Super Text: its text, font and kerning, its rose
    // layout and its radial layouts. Not owned; none where the controller
    // has none.
    virtual Object* fontKernInspector() { return nullptr; }
    virtual Object* roseInspector() { return nullptr; }
    virtual Object* radiusInspector() { return nullptr; }
    // A Super Text graphic began to be edited in place: the controller looks
    // at it and shows the Super Text inspector, loaded from the graphic when
    // it has text. Answers false where the controller has no such inspector.
    virtual bool showFontKernInspectorFor(Graphic* graphic) { (void)graphic; return false; }
    // A Super Text's font changed elsewhere (the font panel): the Super Text
    // inspector's size control shows the new size.
    virtual void updateFontSize(float size) { (void)size; }
};

// The application's inspector controller when it takes the role, else none.
InspectorControllerRole* inspectorController();

// Taken by an object link between documents.
class DataLinkRole {
public:
    virtual ~DataLinkRole() = default;

    // 3 is a broken link.
    static constexpr int brokenDisposition = 3;
    virtual int disposition() const = 0;
    // Breaks the link (`break`).
    virtual void breakLink() = 0;
};

// Taken by the link manager of a document. Selections travel as their
// description data (Graphic::selection).
class LinkManagerRole {
public:
    virtual ~LinkManagerRole() = default;

    // A destination link for the selection; none when it cannot make one.
    virtual ObjectPtr destinationLinkWithSelection(const QByteArray& selection) = 0;
    // Adds the link that was at `previous` in the pasteboard's source at
    // `current`; none when there is no such link.
    virtual ObjectPtr addLinkPreviouslyAtFromPasteboardAt(const QByteArray& previous, Object* pasteboard,
        const QByteArray& current) = 0;
    // Adds the link again at the selection (a deleted graphic that comes back).
    virtual void addLinkAt(Object* link, const QByteArray& selection) = 0;
};

} // namespace moldra
