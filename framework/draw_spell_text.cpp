#include "framework/draw_spell_text.h"

#include "framework/app_roles.h"
#include "platform/window.h"
#include "platform/window_widget.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(DrawSpellText, Responder, 0,
    info.addAction("checkSpelling:", actionOf(&DrawSpellText::checkSpelling));
    info.addAction("ignoreSpelling:", actionOf(&DrawSpellText::ignoreSpelling));)

DrawSpellText::DrawSpellText(QWidget* parent)
    : QTextEdit(parent)
{
}

DrawSpellText::~DrawSpellText() = default;

Window* DrawSpellText::window() const
{
    return WindowWidget::windowOf(this);
}

Object* DrawSpellText::canvas() const
{
    const Window* shownIn = window();
    auto* document = shownIn ? dynamic_cast<DocumentRole*>(shownIn->delegate()) : nullptr;
    return document ? document->view() : nullptr;
}

void DrawSpellText::checkSpelling(Object* sender)
{
    if (Object* view = canvas())
        view->performAction("checkSpelling:", sender);
}

void DrawSpellText::ignoreSpelling(Object* sender)
{
    if (Object* view = canvas())
        view->performAction("ignoreSpelling:", sender);
}

} // namespace moldra
