// Plain text printed in pages: the text laid out in one font across the
// printable width of the print settings, each page a band of the printable
// height from the top.
#pragma once

#include "platform/font_metrics.h"
#include "platform/print_operation.h"

#include <QString>

#include <memory>

class QTextDocument;

namespace moldra {

class PlainTextPrintView : public PrintView {
public:
    PlainTextPrintView(const QString& text, const PrintInfo& info, const Font& font);
    ~PlainTextPrintView() override;

    int pageCount() const override { return pages_; }
    Rect rectForPage(int page) const override;
    bool drawPage(int page, const Rect& rect, PSContext& context, QString* error) override;

private:
    std::unique_ptr<QTextDocument> document_;
    double pageHeight_ = 0;
    double width_ = 0;
    int pages_ = 1;
};

} // namespace moldra
