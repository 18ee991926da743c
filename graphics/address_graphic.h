// AddressGraphic: a plain-text block with one alignment for the whole block
// (left, right or centred), as used for addresses and labels.
//
// Its alignment is kept beside the text: changing it does not rewrite the
// stored RTF, which keeps the alignment it was made with until the block is
// edited again (the editor takes the block's alignment).
#pragma once

#include "graphics/text_graphic.h"

namespace moldra {

class AddressGraphic : public TextGraphic {
    MOLDRA_OBJECT(AddressGraphic)
public:
    AddressGraphic();

    Graphic* init() override;
    // As a text's, but 175 points wide and unframed.
    bool createIn(const Event& event, GraphicView* view) override;
    // A block of the text in one font and alignment (0 left, 1 right,
    // 2 centred), placed at x, y with the size w x h whatever the text needs.
    AddressGraphic* newTextInFontXYWHInterHeightAlign(const QString& text, GraphicView* view, const Font& font,
        float x, float y, float w, float h, float interHeight, int align);
    AddressGraphic* newTextInFontXYWHInterHeight(const QString& text, GraphicView* view, const Font& font, float x,
        float y, float w, float h, float interHeight);

    // The class's own plain-text document, aligned as this block.
    QTextDocument* drawText() const override;
    bool isRichText() const override;
    int textAlignment() const override;
    // Stores the alignment only.
    void setTextAlignment(int alignment) override;
    using TextGraphic::setTextAlignment;

    float interHeight() const override;
    float* interHeightPtr() override;
    void setInterHeight(const float* height) override;
    void changeInterHeight(const float* height) override;

    // The editor takes the block's alignment (and no colour or address
    // drops).
    TextGraphic* initializeFieldEditor(QTextEdit& editor) override;

    Object* defaultInspector() const override;
    Object* firstInspector() const override;

    void encodeWithCoder(Archiver& coder) const override;
    void initWithCoder(Unarchiver& coder) override;

private:
    float interHeight_ = 0;
    std::int32_t align_ = 0;
};

} // namespace moldra
