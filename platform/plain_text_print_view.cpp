/*
 * Lays text out once in the constructor, then serves each page as a band of one tall drawing whose
 * y axis runs upwards.
 */
#include "platform/plain_text_print_view.h"

#include "platform/print_info.h"
#include "platform/rich_text.h"
#include "platform/text_postscript.h"

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace moldra {

PlainTextPrintView::PlainTextPrintView(const QString& text, const PrintInfo& info, const Font& font)
    : document_(makeRichTextDocument())
{
    prepareRichTextDocument(*document_, font);
    const Size paper = info.paperSize();
    // At least 72 points stay even when no paper size is set: 0 - 72 - 72 gives -144, and 72 is
    // used.
    width_ = std::max(72.0, double(paper.width - info.leftMargin() - info.rightMargin()));
    pageHeight_ = std::max(72.0, double(paper.height - info.topMargin() - info.bottomMargin()));
    document_->setPageSize(QSizeF(width_, pageHeight_));
    QTextCursor cursor(document_.get());
    cursor.insertText(text, charFormatForFont(font));
    pages_ = std::max(1, document_->pageCount());
}

PlainTextPrintView::~PlainTextPrintView() = default;

Rect PlainTextPrintView::rectForPage(int page) const
{
    // Page 1 is the highest band. With three pages 612 high, its top is 1836 and its origin y
    // 1224; page 3 starts at 0.
    const double top = pages_ * pageHeight_ - (page - 1) * pageHeight_;
    return Rect(0, float(top - pageHeight_), float(width_), float(pageHeight_));
}

bool PlainTextPrintView::drawPage(int, const Rect&, PSContext& context, QString*)
{
    // The page clips the whole text to its band.
    drawTextDocument(context, *document_, QPointF(0, pages_ * pageHeight_));
    return true;
}

} // namespace moldra
