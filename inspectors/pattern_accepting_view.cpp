/*
 * Reads patterns out of dragged data and turns a drop into a confirmed name in the text field.
 * Enter and move events look only at the data's format, while a drop also reads the pattern, so a
 * drag welcomed on its way can still be refused at the end.
 */
#include "inspectors/pattern_accepting_view.h"

#include "effects/pattern.h"

#include "platform/pasteboard.h"
#include "platform/text_field.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

namespace moldra {

bool carriesDraggedPattern(const QMimeData* data)
{
    return data && data->hasFormat(pasteboardMimeType(Pattern::kPasteboardType));
}

std::shared_ptr<Pattern> draggedPattern(const QMimeData* data)
{
    if (!carriesDraggedPattern(data))
        return nullptr;
    const std::unique_ptr<Pasteboard> pasteboard = Pasteboard::pasteboardForData(data);
    return Pattern::readPatternFromPasteboard(*pasteboard);
}

void answerDragAsCopy(QDropEvent& event, bool taken)
{
    if (!taken) {
        event.ignore();
        return;
    }
    event.setDropAction(Qt::CopyAction);
    event.accept();
}

AcceptingPatternView::AcceptingPatternView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("AcceptingPatternView"));
    setAcceptDrops(true);
}

void AcceptingPatternView::dragEnterEvent(QDragEnterEvent* event)
{
    // QDragEnterEvent derives from QDragMoveEvent, so both get the same answer.
    dragMoveEvent(event);
}

void AcceptingPatternView::dragMoveEvent(QDragMoveEvent* event)
{
    answerDragAsCopy(*event, carriesDraggedPattern(event->mimeData()));
}

void AcceptingPatternView::dropEvent(QDropEvent* event)
{
    const std::shared_ptr<Pattern> pattern = draggedPattern(event->mimeData());
    answerDragAsCopy(*event, pattern && textField_);
    // Accepted means that both the pattern and the field are there, so the lines below use them
    // without another test.
    if (!event->isAccepted())
        return;
    textField_->setStringValue(pattern->patternName());
    // Confirmed as Return confirms a typed name.
    textField_->endEditing(ReturnTextMovement);
}

} // namespace moldra
