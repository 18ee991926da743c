/*
 * Shows and edits PostScript source as plain text, and answers print, find and edit actions by
 * passing them to the print classes, the Find panel or QTextEdit. The owning document is not
 * stored but looked up through the window's delegate at each use. Without one the text can still
 * be edited and printed, while copyToPS does nothing and dropped files are refused. Text leaves
 * the view with newlines in place of Qt's own separator characters.
 */
#include "product/ps_text.h"

#include "canvas/page_print_view.h"
#include "framework/app_kestrin.h"
#include "framework/text_finder.h"
#include "platform/font_metrics.h"
#include "platform/plain_text_print_view.h"
#include "platform/print_info.h"
#include "platform/print_operation.h"
#include "platform/ps_context.h"
#include "platform/rich_text.h"
#include "platform/window.h"
#include "platform/window_widget.h"
#include "product/yap_document.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFileInfo>
#include <QFocusEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QUrl>

#include <cmath>

namespace moldra {

MOLDRA_DEFINE_CLASS(PSText, Responder, 0,
    info.addAction("doPrint:", actionOf(&PSText::doPrint));
    // File ▸ Print... of the main menu prints the text too.
    info.addAction("printDocument:", actionOf(&PSText::doPrint));
    info.addAction("doFindSelection:", actionOf(&PSText::doFindSelection));
    info.addAction("copyToPS:", actionOf(&PSText::copyToPS));
    info.addAction("cut:", actionOf(&PSText::cut));
    info.addAction("copy:", actionOf(&PSText::copy));
    info.addAction("paste:", actionOf(&PSText::paste));
    info.addAction("selectAll:", actionOf(&PSText::selectAll));
    info.addAction("delete:", actionOf(&PSText::delete_));)

namespace {

constexpr double kSourceFontSize = 10;

// Falls back to the default text font when Courier is not to be had, so callers get a font either
// way.
Font sourceFont()
{
    return Font::fontWithNameSize(u"Courier", kSourceFontSize).value_or(defaultTextFont());
}

// The paths of the local files among the dropped URLs.
QStringList droppedFiles(const QMimeData* data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    return paths;
}

// The print settings every source text prints with: the application's
// default ones, with margins of 24 points.
std::shared_ptr<PrintInfo> sourcePrintInfo()
{
    // Built from the defaults as they stand at the first print; a default print info installed
    // later is not picked up. Without an application, or without its defaults, a plain PrintInfo
    // is the base.
    static std::shared_ptr<PrintInfo> info;
    if (!info) {
        AppKestrin* app = AppKestrin::shared();
        const std::shared_ptr<PrintInfo> base = app ? app->defaultPrintInfo() : nullptr;
        info = base ? std::make_shared<PrintInfo>(*base) : std::make_shared<PrintInfo>();
        info->setLeftMargin(24);
        info->setRightMargin(24);
        info->setTopMargin(24);
        info->setBottomMargin(24);
    }
    return info;
}

} // namespace

PSText::PSText(QWidget* parent)
    : QTextEdit(parent)
{
    setObjectName(QStringLiteral("PSText"));
    // Pasted text loses its formatting, and long source lines scroll sideways instead of being
    // broken.
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::NoWrap);
    setFont(sourceFont().qFont());
    registerForDragging();
}

PSText::~PSText() = default;

Window* PSText::window() const
{
    return WindowWidget::windowOf(this);
}

YapDocument* PSText::document() const
{
    // Null outside a window and also when the delegate is missing or of another class, so callers
    // must test the answer.
    Window* w = window();
    return w ? dynamic_cast<YapDocument*>(w->delegate()) : nullptr;
}

QString PSText::plainString() const
{
    // toPlainText would turn no-break spaces into spaces.
    QString text = QTextEdit::document()->toRawText();
    // Qt's raw text ends paragraphs with U+2029 and soft line breaks with U+2028, so two
    // paragraphs "a" and "b" come out as "a\nb".
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

bool PSText::hasHeader()
{
    YapDocument* owner = document();
    return owner && owner->hasHeader();
}

void PSText::copyToPS(Object* sender)
{
    if (YapDocument* owner = document())
        owner->copyToPS(sender);
}

void PSText::doPrint(Object*)
{
    const std::shared_ptr<PrintInfo> info = sourcePrintInfo();
    // The settings also become the program's shared print info; this method does not put the
    // earlier one back.
    PrintInfo::setSharedPrintInfo(info);
    PlainTextPrintView view(plainString(), *info, sourceFont());
    std::unique_ptr<PrintOperation> operation = PrintOperation::printOperationWithViewPrintInfo(view, *info);
    if (YapDocument* owner = document())
        operation->setJobTitle(owner->docName());
    operation->setShowsPrintPanel(true);
    runPrintOperation(*operation);
}

void PSText::doFindSelection(Object*)
{
    const QString selected = textCursor().selectedText();
    if (selected.isEmpty()) {
        QApplication::beep();
        return;
    }
    QString findString = selected;
    // selectedText joins lines with U+2029, where the plain text has a newline; left unconverted,
    // a selection over several lines would hold a character that plainString never gives.
    findString.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    TextFinder::sharedInstance()->setFindString(findString);
}

// The commands taking a sender hide QTextEdit's own of the same name, so each call below names the
// base class to reach them.
void PSText::cut(Object*)
{
    QTextEdit::cut();
}

void PSText::copy(Object*)
{
    QTextEdit::copy();
}

void PSText::paste(Object*)
{
    QTextEdit::paste();
}

void PSText::selectAll(Object*)
{
    QTextEdit::selectAll();
}

void PSText::delete_(Object*)
{
    // textCursor returns a copy, but an edit through it changes the document itself. With nothing
    // selected nothing is removed, and the clipboard is left alone.
    textCursor().removeSelectedText();
}

void PSText::focusInEvent(QFocusEvent* event)
{
    QTextEdit::focusInEvent(event);
    // Brings the window's first responder in line with Qt's focus; the comparison skips the call
    // when the text already holds that place.
    if (Window* w = window(); w && w->firstResponder() != this)
        w->makeFirstResponder(this);
}

void PSText::dragEnterEvent(QDragEnterEvent* event)
{
    // Only files: their text replaces the code (after asking).
    if (!droppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

// Replaces QTextEdit's own handling, which would also take dragged text; the test matches the one
// made on entry.
void PSText::dragMoveEvent(QDragMoveEvent* event)
{
    if (!droppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void PSText::dropEvent(QDropEvent* event)
{
    const QStringList paths = droppedFiles(event->mimeData());
    YapDocument* owner = document();
    if (paths.isEmpty() || !owner) {
        event->ignore();
        return;
    }
    // With files a, b and c, where a is unreadable and b is read, the loop below stops at b and c
    // is never tried.
    event->acceptProposedAction();
    // Each file in turn until one is read (or the question about the
    // edited code is cancelled).
    for (const QString& path : paths)
        if (owner->loadFile(path) != YapDocument::LoadResult::Unreadable)
            break;
    // The window comes forward whatever the loading gave, even when no file could be read.
    if (Window* w = window())
        w->makeKeyAndOrderFront();
}

} // namespace moldra
