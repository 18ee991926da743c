// A compound change: every change started while it is in progress becomes
// a part of it (the last one may take in the next, as on its own), so that
// a run of edits (a service call's deletion and paste) is one undo step.
// Undo undoes the parts from the last to the first, redo redoes them in
// order. Its name is its own, else its last part's.
#pragma once

#include "canvas/change.h"

#include <memory>
#include <optional>
#include <vector>

namespace moldra {

class MultipleChange : public Change {
    MOLDRA_OBJECT(MultipleChange)
public:
    MultipleChange() = default;
    // initChangeName:
    explicit MultipleChange(QString name);

    QString changeName() const override;
    void undoChange() override;
    void redoChange() override;
    bool subsumeChange(Change& newer) override;
    bool incorporateChange(const std::shared_ptr<Change>& change) override;
    void finishChange() override;

    const std::vector<std::shared_ptr<Change>>& changes() const { return changes_; }

private:
    std::shared_ptr<Change> lastChange_;
    std::vector<std::shared_ptr<Change>> changes_;
    std::optional<QString> name_;
};

} // namespace moldra
