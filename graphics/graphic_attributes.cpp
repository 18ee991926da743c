// Graphic: selection, locking, visibility and layer; line and fill; colours;
// identity and object links; note and records; inspectors; colour drops;
// the text defaults that text graphics override; class-level questions.

#include "graphics/graphic.h"

#include "graphics/finite_geometry.h"

#include "graphics/graphic_roles.h"
#include "graphics/page_canvas_role.h"
#include "framework/link_page_role.h"

#include "framework/app_kestrin.h"
#include "framework/library_directory.h"

#include "platform/data_link.h"
#include "platform/logging.h"
#include "platform/string_table.h"

#include <QTextStream>

#include <cmath>
#include <map>

namespace moldra {

namespace {

// A graphic of the class, made once and never initialised, to ask the
// class-level questions that subclasses answer by overriding.
const Graphic* prototypeOf(const ClassInfo& graphicClass)
{
    // Keyed by the address of the ClassInfo, so a class is asked through one prototype for the
    // rest of the run. The map owns the prototypes and callers merely borrow them.
    static std::map<const ClassInfo*, ObjectPtr> prototypes;
    auto it = prototypes.find(&graphicClass);
    if (it == prototypes.end()) {
        ObjectPtr made;
        // A class that isn't a kind of Graphic, or can't be created, leaves the pointer empty.
        if (graphicClass.isSubclassOf(Graphic::staticClassInfo()) && graphicClass.canCreate())
            made = graphicClass.create();
        // The empty result is stored too, so a class that gave no prototype is not tried again on
        // the next question.
        it = prototypes.emplace(&graphicClass, std::move(made)).first;
    }
    // A cast of a null pointer yields null, so an empty entry comes out as null and each caller
    // needs an answer of its own for that case.
    return dynamic_cast<const Graphic*>(it->second.get());
}

} // namespace

// Null when there is no application object, or when its inspector doesn't play the controller
// role. The inspector methods below test for it before use.
InspectorControllerRole* inspectorController()
{
    const AppKestrin* app = AppKestrin::shared();
    return app ? dynamic_cast<InspectorControllerRole*>(app->inspector()) : nullptr;
}

// ----- Selection, activity, locking, visibility, layer -------------------------

void Graphic::lockGraphic()
{
    gFlags_.locked = 1;
    // The setting is sampled at the moment of locking and kept in the graphic. A later change of
    // the setting doesn't reach a graphic that is already locked until it is locked again.
    const bool minimum = AppKestrin::lockDrawsMinimum();
    g2Flags_.lockDrawsMinimum = minimum ? 1 : 0;
    if (minimum)
        freeCache();
}

void Graphic::unlockGraphic()
{
    gFlags_.locked = 0;
}

void Graphic::setLocked(bool locked)
{
    if (locked)
        lockGraphic();
    else
        unlockGraphic();
}

void Graphic::setVisible(bool visible)
{
    // draw(rect) tests this bit and returns false before any drawing. Showing the graphic again
    // leaves the cache alone, since hiding has already freed it.
    g2Flags_.hidden = visible ? 0 : 1;
    if (!visible)
        freeCache();
}

void Graphic::setLayerNumber(int number)
{
    layerNumber_ = number;
    // Derived from the number and rewritten on every change: -2 gives 1 and 0 gives 0.
    g2Flags_.layerNotZero = number != 0 ? 1 : 0;
}

// ----- Line and fill -----------------------------------------------------------

float Graphic::lineWidth() const
{
    return linewidth_;
}

// A write through this pointer skips the checks in setLineWidth, so the writer must keep the width
// finite and within largestCoordinate itself.
float* Graphic::lineWidthPtr()
{
    return &linewidth_;
}

void Graphic::setLineWidth(const float* width)
{
    // What a reader would replace never enters: held to the coordinates a
    // graphic keeps.
    if (width && std::isfinite(*width))
        linewidth_ = heldWithin(*width, largestCoordinate);
}

void Graphic::setFill(int mode)
{
    // Mode 1 sets eofill alone, mode 2 sets fill alone and mode 0 clears both, so this method
    // never leaves the two bits set together. An unknown mode leaves both as they were.
    switch (mode) {
    case 0:
        gFlags_.eofill = 0;
        gFlags_.fill = 0;
        break;
    case 1:
        gFlags_.eofill = 1;
        gFlags_.fill = 0;
        break;
    case 2:
        gFlags_.eofill = 0;
        gFlags_.fill = 1;
        break;
    default:
        break;
    }
}

int Graphic::fill() const
{
    // eofill is tested first and wins if both bits are set. That can happen: changeUseFill(true)
    // after setFill(1) sets fill without clearing eofill, and the answer stays 1.
    if (gFlags_.eofill)
        return 1;
    return gFlags_.fill ? 2 : 0;
}

void Graphic::setLineCap(int cap)
{
    // The test comes before the conversion to unsigned, where a negative number would turn into a
    // large one. The value is later passed to PostScript by setGraphicsState.
    if (cap >= 0 && cap <= 2)
        gFlags_.linecap = std::uint32_t(cap);
}

void Graphic::setLineJoin(int join)
{
    if (join >= 0 && join <= 2)
        gFlags_.linejoin = std::uint32_t(join);
}

void Graphic::setLineArrow(int arrow)
{
    if (arrow >= 0 && arrow <= 3)
        gFlags_.arrow = std::uint32_t(arrow);
}

bool Graphic::useOutline() const
{
    // False in one case out of four, filled and not framed. An unfilled graphic counts as outlined
    // even with isFramed at 0, as it would otherwise have nothing to show.
    return !(gFlags_.fill && !gFlags_.isFramed);
}

void Graphic::changeUseOutline(bool use)
{
    gFlags_.isFramed = use ? 1 : 0;
}

bool Graphic::useFill() const
{
    return gFlags_.fill;
}

void Graphic::changeUseFill(bool use)
{
    gFlags_.fill = use ? 1 : 0;
}

void Graphic::setGray(const float*)
{
    qCWarning(lcGraphics, "Do not use this method please use changeColor:");
}

float Graphic::gray() const
{
    qCWarning(lcGraphics, "please use color to access value");
    return 0;
}

// ----- Colours -------------------------------------------------------------------

Color Graphic::color() const
{
    return fillColor();
}

Color Graphic::fillColor() const
{
    return color_;
}

Color Graphic::borderColor() const
{
    return lineColor();
}

Color Graphic::lineColor() const
{
    return borderColor_;
}

void Graphic::changeColor(const Color& color)
{
    color_ = color;
}

void Graphic::changeBorderColor(const Color& color)
{
    borderColor_ = color;
}

void Graphic::setFillColor(const Color& color)
{
    // Goes through changeColor instead of writing the field, so that both ways of setting the fill
    // colour share one path.
    changeColor(color);
}

// ----- Identity ------------------------------------------------------------------

void Graphic::resetIdentifier()
{
    // The identifier is part of selection(), so a link recorded under the old selection no longer
    // matches. Code that still needs the old one has to take it first, as
    // readLinkFromPasteboardUsingManagerUseNewIdentifier does.
    identifier_ = nextCurrentGraphicIdentifier();
}

QString Graphic::identifierString() const
{
    return QString::number(identifier_);
}

Graphic* Graphic::graphicIdentifiedBy(int identifier)
{
    return identifier == identifier_ ? this : nullptr;
}

int Graphic::graphicCount() const
{
    return 1;
}

QString Graphic::title() const
{
    return localizedString(QStringLiteral("kestrinLib"), QString::fromStdString(className()));
}

// ----- Object links -----------------------------------------------------------------

ObjectPtr Graphic::link() const
{
    return nullptr;
}

void Graphic::setLink(ObjectPtr)
{
}

QByteArray Graphic::selection() const
{
    // "%d %d" of 1 and the identifier, with its terminating zero byte.
    QByteArray data = "1 " + QByteArray::number(identifier_);
    // QByteArray's own terminator is not counted in its size, so the zero is appended to become
    // part of the data. Identifier 42 gives five bytes: 1, a space, 4, 2 and the zero.
    data.append('\0');
    return data;
}

Graphic* Graphic::graphicLinkedBy(const Object* wanted)
{
    const ObjectPtr own = link();
    if (!own)
        return nullptr;
    // A given object is compared by identity alone, so a broken link still matches. Null asks for
    // any link that works, and the two tests below turn broken ones away.
    if (wanted)
        return wanted == own.get() ? this : nullptr;
    const auto* role = dynamic_cast<const DataLinkRole*>(own.get());
    if (role && role->disposition() == DataLinkRole::brokenDisposition)
        return nullptr;
    if (const auto* dataLink = dynamic_cast<const DataLink*>(own.get()); dataLink && dataLink->isBroken())
        return nullptr;
    return this;
}

void Graphic::reviveLink(Object* manager)
{
    // An existing link is kept, even a broken one; the manager is asked just when there is none.
    if (link())
        return;
    if (auto* role = dynamic_cast<LinkManagerRole*>(manager))
        setLink(role->destinationLinkWithSelection(selection()));
}

bool Graphic::mightBeLinked() const
{
    return false;
}

void Graphic::readLinkFromPasteboardUsingManagerUseNewIdentifier(Object* pasteboard, Object* manager,
    bool useNewIdentifier)
{
    auto* role = dynamic_cast<LinkManagerRole*>(manager);
    if (!role)
        return;
    // Taken before the identifier may change, because the pasteboard knows the link under the old
    // selection. If identifier 7 becomes 12, the manager gets "1 7" to look up and "1 12" to file
    // the link under. Without a new identifier both are the same.
    const QByteArray previous = selection();
    if (useNewIdentifier)
        resetIdentifier();
    setLink(role->addLinkPreviouslyAtFromPasteboardAt(previous, pasteboard, selection()));
}

void Graphic::wasAddedTo(GraphicView* view)
{
    // A graphic that comes back to its page (an undone delete, a paste)
    // revives its link through the page's link manager.
    const auto dataLink = std::dynamic_pointer_cast<DataLink>(link());
    // Each cast gives null when its step fails, so a graphic without a DataLink, or a page without
    // a manager, ends with nothing done.
    const auto* page = dataLink ? dynamic_cast<const LinkPageRole*>(pageCanvas(view)) : nullptr;
    auto* manager = page ? dynamic_cast<DataLinkManager*>(page->linkManagerObject()) : nullptr;
    if (manager)
        manager->addLinkAt(dataLink, selection());
}

void Graphic::wasRemovedFrom(GraphicView*)
{
    // The link is broken but not cleared from the graphic, which lets wasAddedTo find it and
    // register it again. A graphic without a link passes both tests with null.
    if (auto* role = dynamic_cast<DataLinkRole*>(link().get()))
        role->breakLink();
    else if (auto* dataLink = dynamic_cast<DataLink*>(link().get()))
        dataLink->breakLink();
}

// ----- Note ------------------------------------------------------------------------
// (The typed access to the records lives with each record class.)

void Graphic::setNote(const QString& note)
{
    note_ = note.isEmpty() ? QString() : note;
}

// ----- Inspectors ------------------------------------------------------------------

Object* Graphic::defaultInspector() const
{
    const InspectorControllerRole* controller = inspectorController();
    return controller ? controller->graphicInspector() : nullptr;
}

Object* Graphic::firstInspector() const
{
    // A remembered inspector comes before the controller's general one and is returned without
    // asking again whether it still applies.
    if (lastFirstInspector_)
        return lastFirstInspector_;
    const InspectorControllerRole* controller = inspectorController();
    return controller ? controller->graphicInspector() : nullptr;
}

Object* Graphic::secondInspector() const
{
    if (lastSecondInspector_)
        return lastSecondInspector_;
    const InspectorControllerRole* controller = inspectorController();
    return controller ? controller->graphicInspector2() : nullptr;
}

void Graphic::setLastFirstInspector(Object* inspector)
{
    const InspectorControllerRole* controller = inspectorController();
    // An inspector that doesn't apply to this graphic clears the remembered one, as does a missing
    // controller. firstInspector then falls back to the controller's choice.
    lastFirstInspector_ = controller && controller->appliesTo(inspector, this) ? inspector : nullptr;
}

void Graphic::setLastSecondInspector(Object* inspector)
{
    const InspectorControllerRole* controller = inspectorController();
    lastSecondInspector_ = controller && controller->appliesTo(inspector, this) ? inspector : nullptr;
}

// ----- Colour drops -----------------------------------------------------------------

Graphic* Graphic::colorAcceptorAt(Point p)
{
    return hit(p) ? this : nullptr;
}

int Graphic::whatWillBeColoredAt(Point p) const
{
    // Uses the same nearEdge test as acceptColorAtPoint, and the two must stay alike for this
    // answer to predict where the colour lands.
    return nearEdge(p) ? 3 : 4;
}

void Graphic::acceptColorAtPoint(const Color& color, Point p)
{
    if (nearEdge(p)) {
        changeOutColor(color);
    } else {
        // Dropping a colour inside also turns the fill on, replacing mode 0 or 1, so that an
        // unfilled graphic takes the colour as its fill.
        setFill(2);
        changeColor(color);
    }
}

// ----- Text defaults ----------------------------------------------------------------

QString Graphic::string() const
{
    return processName();
}

QString Graphic::stringValue() const
{
    return processName();
}

void Graphic::setStringValue(const QString&)
{
}

Font Graphic::font() const
{
    const AppKestrin* app = AppKestrin::shared();
    return app ? app->defaultFont() : Font();
}

float Graphic::fontSize() const
{
    return float(font().pointSize());
}

void Graphic::setFont(const Font&)
{
}

void Graphic::changeFont(Object*)
{
}

void Graphic::changeFontSize(const float*)
{
}

void Graphic::getNewFontSize(const float*)
{
}

Color Graphic::textColor() const
{
    return Color::black();
}

void Graphic::setTextColor(const Color&)
{
}

void Graphic::changeTextColor(const Color& color)
{
    setTextColor(color);
}

Graphic* Graphic::setGraphicTextColor(const Color&)
{
    return this;
}

int Graphic::textAlignment() const
{
    return 0;
}

void Graphic::setTextAlignment(int)
{
}

int Graphic::textBorder() const
{
    return 0;
}

void Graphic::setTextBorder(int)
{
}

bool Graphic::isBackgroundTransparent() const
{
    return false;
}

Graphic* Graphic::setBackgroundTransparent(bool)
{
    return this;
}

Color Graphic::bgColor() const
{
    return fillColor();
}

Color Graphic::backgroundColor() const
{
    return fillColor();
}

void Graphic::changeBgColor(const Color& color)
{
    changeColor(color);
}

void Graphic::setBackgroundColor(const Color& color)
{
    changeColor(color);
}

void Graphic::changeBackgroundColor(const Color* color)
{
    if (color)
        setBackgroundColor(*color);
}

bool Graphic::hasText() const
{
    return false;
}

// ----- Class-level questions --------------------------------------------------------

const ClassInfo* Graphic::plainGraphic() const
{
    return ClassRegistry::find("Rectangle");
}

const ClassInfo* Graphic::plainGraphic(const ClassInfo& graphicClass)
{
    const Graphic* prototype = prototypeOf(graphicClass);
    // The fallback repeats the default of the member version above, so change both together. The
    // cursor and isEditable pairs below follow the same pattern.
    return prototype ? prototype->plainGraphic() : ClassRegistry::find("Rectangle");
}

const GraphicCursor* Graphic::cursor() const
{
    return AppKestrin::crossCursor();
}

const GraphicCursor* Graphic::cursor(const ClassInfo& graphicClass)
{
    const Graphic* prototype = prototypeOf(graphicClass);
    return prototype ? prototype->cursor() : AppKestrin::crossCursor();
}

bool Graphic::isEditable() const
{
    return false;
}

bool Graphic::isEditable(const ClassInfo& graphicClass)
{
    const Graphic* prototype = prototypeOf(graphicClass);
    return prototype ? prototype->isEditable() : false;
}

// ----- Remaining hooks -------------------------------------------------------------

std::shared_ptr<Graphic> Graphic::replaceWithImage()
{
    // Returns the graphic itself, meaning no replacement. Locking the weak pointer gives null when
    // no shared pointer owns the graphic, where shared_from_this would throw.
    return std::static_pointer_cast<Graphic>(weak_from_this().lock());
}

bool Graphic::canBeEditedBy(GraphicView*) const
{
    return false;
}

bool Graphic::canBeGrouped() const
{
    return true;
}

bool Graphic::canEmitEPS() const
{
    return false;
}

bool Graphic::canEmitTIFF() const
{
    return false;
}

void Graphic::setGraphicView(GraphicView*)
{
}

void Graphic::graphicWillMove()
{
}

void Graphic::graphicDidMove()
{
}

void Graphic::readInByView(GraphicView*)
{
}

void Graphic::disposeOfPointers()
{
}

void Graphic::update()
{
}

int Graphic::graphicStyle() const
{
    return -1;
}

int Graphic::graphicType() const
{
    return -1;
}

void Graphic::setGraphicStyle(int)
{
}

void Graphic::setGraphicType(int)
{
}

Object* Graphic::fieldRep() const
{
    return nullptr;
}

Object* Graphic::userClearedGraphic() const
{
    return nullptr;
}

int Graphic::dash() const
{
    return 0;
}

void Graphic::setDash(int)
{
}

} // namespace moldra
