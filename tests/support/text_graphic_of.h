// A text graphic holding a rich text document's RTF in `bounds`, as a text
// typed and placed there, deselected.
#pragma once

#include "graphics/text_graphic.h"
#include "platform/rtf.h"

#include <QTextDocument>

#include <memory>

namespace moldra::test {

inline std::shared_ptr<TextGraphic> textGraphicOf(const QTextDocument& document, const Rect& bounds)
{
    auto text = std::make_shared<TextGraphic>();
    text->init();
    text->setBounds(bounds);
    text->setRichTextData(writeRTF(document));
    text->deselect();
    return text;
}

} // namespace moldra::test
