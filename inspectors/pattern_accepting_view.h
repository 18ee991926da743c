// AcceptingPatternView: a drop target for dragged patterns (a palette
// swatch, the editor's sample) that puts the pattern's name into a text
// field and confirms it there as Return does, so the field's owner applies
// it. The fill inspector's pattern name row is one: a swatch dropped on the
// name or beside it fills the selection with that pattern.
#pragma once

#include "platform/text_field.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QMimeData;

namespace moldra {

class Pattern;

// Whether the drag carries a pattern; the pattern it carries, or none when
// it carries none that can be read.
bool carriesDraggedPattern(const QMimeData* data);
std::shared_ptr<Pattern> draggedPattern(const QMimeData* data);
// Answers a drag or drop event: taken as a copy, or refused (it goes on to
// the parent).
void answerDragAsCopy(QDropEvent& event, bool taken);

class AcceptingPatternView : public QWidget {
    Q_OBJECT
public:
    explicit AcceptingPatternView(QWidget* parent = nullptr);

    TextField* textField() const { return textField_; }
    void setTextField(TextField* field) { textField_ = field; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QPointer<TextField> textField_;
};

} // namespace moldra
