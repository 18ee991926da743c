// A Change for tests: records what the undo list asks of it in a shared log
// ("Name:event") and can be told to misbehave.
#pragma once

#include "canvas/change.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace moldra::test {

using EventLog = std::vector<std::string>;

class RecordingChange : public Change {
public:
    explicit RecordingChange(QString name, EventLog* log = nullptr) : name(std::move(name)), log(log) { }

    QString changeName() const override { return name; }
    void saveBeforeChange() override
    {
        note("before");
        if (disableWhenSaving)
            disable();
    }
    void saveAfterChange() override { note("after"); }
    void undoChange() override
    {
        note("undo");
        if (onUndo)
            onUndo();
        if (!forgetsBaseUndo)
            Change::undoChange();
    }
    void redoChange() override
    {
        note("redo");
        if (onRedo)
            onRedo();
        if (!forgetsBaseRedo)
            Change::redoChange();
    }
    bool subsumeChange(Change&) override
    {
        note("subsume?");
        return subsumes;
    }
    bool incorporateChange(const std::shared_ptr<Change>& change) override
    {
        note("incorporate?");
        if (incorporates)
            parts.push_back(change);
        return incorporates;
    }
    void finishChange() override { note("finish"); }

    // Puts the flag word into a state the protocol would never reach.
    void forceFlags(std::uint32_t flags) { changeFlags_ = flags; }

    QString name;
    EventLog* log;
    bool disableWhenSaving = false;
    bool subsumes = false;
    bool incorporates = false;
    bool forgetsBaseUndo = false;
    bool forgetsBaseRedo = false;
    std::function<void()> onUndo, onRedo;
    std::vector<std::shared_ptr<Change>> parts;

private:
    void note(const char* event)
    {
        if (log)
            log->push_back(name.toStdString() + ":" + event);
    }
};

} // namespace moldra::test
