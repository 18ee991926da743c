// GraphicViewKestrin: attributes read across the whole selection, the
// undoable text commands, and messages sent to every graphic of the page.

#include "canvas/graphic_view_kestrin.h"

#include "canvas/selector_change.h"
#include "canvas/text_attribute_changes.h"

#include "graphics/graphic.h"

#include "platform/accessors.h"
#include "platform/application.h"
#include "platform/window.h"

#include <QTextEdit>

#include <optional>

namespace moldra {

namespace {

// The common value of the getter over the selection, read from its last
// graphic to its first; none when the selection is empty or two graphics
// differ. Graphics that do not answer the getter are left out.
template <class T>
std::optional<T> commonValue(const GraphicList& slist, std::string_view getter, ValueType type)
{
    std::optional<T> common;
    for (auto it = slist.rbegin(); it != slist.rend(); ++it) {
        const std::optional<AttributeValue> read = getAttribute(**it, getter);
        const std::optional<AttributeValue> value = read ? convertTo(*read, type) : std::nullopt;
        const T* held = value ? value->getIf<T>() : nullptr;
        if (!held)
            continue;
        if (!common)
            common = *held;
        else if (!(*common == *held))
            return std::nullopt;
    }
    return common;
}

// The common colour where `none` counts as no value: the first colour other
// than `none` sets the answer, and any later colour that differs from it
// makes the answer `none`.
template <class Read>
Color commonColor(const GraphicList& slist, const Color& none, Read read)
{
    Color common = none;
    for (auto it = slist.rbegin(); it != slist.rend(); ++it) {
        const Color color = read(**it);
        if (common == none)
            common = color;
        else if (!(color == common))
            // Mixed colours: stop here, or the next graphic would be taken
            // as the answer again.
            return none;
    }
    return common == none ? none : common;
}

// Makes and starts the attribute's undo record, sends the setter with the
// value to the selection with redrawing, and ends the record; the caller
// flushes the window.
void performRecorded(GraphicViewKestrin& view, const char* getter, const char* setter, int type,
    const char* name, const AttributeValue& value)
{
    auto change = std::make_shared<SelectorChange>(&view, getter, setter, type, QString::fromLatin1(name));
    change->startChange();
    view.graphicsPerformWithAndDraw(setter, value, true);
    change->endChange();
}

} // namespace

int GraphicViewKestrin::readIntAttribute(std::string_view getter) const
{
    return commonValue<int>(slist_, getter, ValueType::Int).value_or(-1);
}

float GraphicViewKestrin::readFloatAttribute(std::string_view getter) const
{
    // An empty or mixed selection answers minus the dark-grey level.
    return commonValue<float>(slist_, getter, ValueType::Float).value_or(-1.0f / 3);
}

int GraphicViewKestrin::textAlignment() const
{
    return readIntAttribute("textAlignment");
}

int GraphicViewKestrin::textBorder() const
{
    return readIntAttribute("textBorder");
}

Color GraphicViewKestrin::textColor() const
{
    return commonColor(slist_, Color::black(), [](const Graphic& g) { return g.textColor(); });
}

Color GraphicViewKestrin::textBgColor() const
{
    return commonColor(slist_, Color::white(), [](const Graphic& g) { return g.backgroundColor(); });
}

void GraphicViewKestrin::setTextAlignment(int alignment)
{
    // While a text is being edited the editor's paragraph takes the
    // alignment, and no undo step is made for it.
    if (Window* w = window()) {
        QTextEdit* editor = w->fieldEditor(false, Application::shared());
        const bool editing = editor && editor->parentWidget() && editor->parentWidget() != w->widget()
            && !editor->isHidden();
        if (editing) {
            switch (alignment) {
            case 0: editor->setAlignment(Qt::AlignLeft); break;
            case 1: editor->setAlignment(Qt::AlignRight); break;
            case 2: editor->setAlignment(Qt::AlignHCenter); break;
            case 3: editor->setAlignment(Qt::AlignJustify); break;
            default: break;
            }
            return;
        }
    }
    // A paragraph text's RTF is recorded, so undo gives every paragraph its
    // own alignment back.
    const auto change = std::make_shared<TextAlignmentGraphicsChange>(this);
    change->startChange();
    graphicsPerformWithAndDraw("setTextAlignment:", AttributeValue(alignment), true);
    change->endChange();
    flushWindow();
}

void GraphicViewKestrin::setTextBorder(int border)
{
    performRecorded(*this, "textBorder", "setTextBorder:", 1, "Text Border", AttributeValue(border));
    flushWindow();
}

void GraphicViewKestrin::setTextColor(const Color& color)
{
    // A paragraph text's RTF is recorded, so undo gives every run its own
    // colour back.
    const auto change = std::make_shared<TextColorGraphicsChange>(this);
    change->startChange();
    graphicsPerformWithAndDraw("setTextColor:", AttributeValue(color), true);
    change->endChange();
    flushWindow();
}

void GraphicViewKestrin::glistTryToPerform(std::string_view selector)
{
    // A copy: a graphic's message may change the page's list.
    const GraphicList graphics = glist_;
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
        Graphic& graphic = **it;
        if (respondsToSetter(graphic, selector))
            moldra::setAttribute(graphic, selector);
        else if (graphic.respondsToAction(selector))
            graphic.performAction(selector, nullptr);
    }
}

void GraphicViewKestrin::glistTryToPerformWith(std::string_view selector, const AttributeValue& argument)
{
    const GraphicList graphics = glist_;
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
        if (respondsToSetter(**it, selector))
            moldra::setAttribute(**it, selector, argument);
    }
}

} // namespace moldra
