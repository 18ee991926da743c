// An edit of the links of the text being edited in place, one undo step:
// a link made, re-addressed or deleted, a colour dropped on the selection.
// The step keeps the editor's text (its RTF, its links and the selection)
// and the graphic's link record from before and after the edit; undo and
// redo put them back in the editor, which is lent to the text whenever
// this step is undone or redone (later steps close and reopen it).
#pragma once

#include "canvas/change.h"

#include "platform/rich_text.h"

#include <QByteArray>

#include <memory>
#include <optional>
#include <vector>

class QTextEdit;

namespace moldra {

class HTMLRecord;
class TextGraphic;

class TextLinkEditChange : public Change {
    MOLDRA_OBJECT(TextLinkEditChange)
public:
    TextLinkEditChange() = default;
    // The step of an edit of the text's editor, named by the operations
    // table entry `name`.
    TextLinkEditChange(std::shared_ptr<TextGraphic> text, const char* name);

    QString changeName() const override;
    void saveBeforeChange() override;
    void saveAfterChange() override;
    void undoChange() override;
    void redoChange() override;

private:
    struct State {
        QByteArray rtf;
        std::vector<TextLinkRange> links;
        int anchor = 0;
        int position = 0;
        std::shared_ptr<HTMLRecord> record;
    };
    std::optional<State> capture() const;
    void restore(const std::optional<State>& state);

    std::shared_ptr<TextGraphic> text_;
    const char* name_ = "";
    std::optional<State> before_;
    std::optional<State> after_;
};

} // namespace moldra
