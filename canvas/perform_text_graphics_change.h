// Undo of an operation on the whole text of one text graphic, replayed
// through a hidden text view.
//
// The maker starts a PerformTextGraphicsChange, loads the graphic into the
// shared hidden view (`editText`), performs an undoable text operation
// there (its own change, a TextViewChange, is the one this change adopts),
// unloads the graphic and ends the change: performTextGraphicsChange does
// all of it. Undo and redo load the graphic, undo or redo the adopted
// change on the view, and give the view's text back to the graphic, so the
// runs, colours and links of the text come back as they were.
#pragma once

#include "canvas/change.h"

#include <QByteArray>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QTextEdit;

namespace moldra {

class GraphicView;
class TextGraphic;
class Window;

// A change of the text of a text view: its RTF before and after.
class TextViewChange : public Change {
    MOLDRA_OBJECT(TextViewChange)
public:
    TextViewChange() = default;
    TextViewChange(QTextEdit* text, QString name);
    ~TextViewChange() override;

    QString changeName() const override { return name_; }
    void saveBeforeChange() override;
    void saveAfterChange() override;
    void undoChange() override;
    void redoChange() override;

private:
    QPointer<QTextEdit> text_;
    QString name_;
    QByteArray before_;
    QByteArray after_;
};

class PerformTextGraphicsChange : public Change {
    MOLDRA_OBJECT(PerformTextGraphicsChange)
public:
    PerformTextGraphicsChange() = default;
    // initGraphic:view: (the shared view and window are made on first use).
    PerformTextGraphicsChange(std::shared_ptr<TextGraphic> graphic, GraphicView* view);
    ~PerformTextGraphicsChange() override;

    // The shared hidden text view and its window; they live for the rest of
    // the program.
    static QTextEdit* editText();
    static Window* editWindow();

    TextGraphic* graphic() const { return graphic_.get(); }
    Change* textChange() const { return textChange_.get(); }

    // The adopted change's name.
    QString changeName() const override;
    void undoChange() override;
    void redoChange() override;
    // Adopts the first change started inside this one; refuses any other.
    bool incorporateChange(const std::shared_ptr<Change>& change) override;

    // The graphic's text into the view, all of it selected.
    void loadGraphic();
    // The view's text (and its font at the start) back to the graphic.
    void unloadGraphic();

private:
    void replay(bool undo);

    std::shared_ptr<TextGraphic> graphic_;
    QPointer<GraphicView> graphicView_;
    std::shared_ptr<Change> textChange_;
};

// Performs `operation` on the whole text of the graphic (selected in the
// hidden view) as one undo step named `name`, and redraws the graphic.
// Nothing for an empty text.
void performTextGraphicsChange(GraphicView* view, const std::shared_ptr<TextGraphic>& graphic, const QString& name,
    const std::function<void(QTextEdit&)>& operation);

} // namespace moldra
