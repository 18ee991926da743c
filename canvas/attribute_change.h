// The template of an undo record that sets one attribute of the selected
// graphics: its line cap, width, colour, fill, bounds, scale ...
//
// An attribute is a small struct that says what each graphic's detail keeps
// and how it is read and written, and may change the defaults of
// AttributeTraits:
//
//     struct LineCapAttribute : AttributeTraits<int> {
//         static int read(const Graphic& graphic);
//         static void write(Graphic& graphic, int cap);
//     };
//
// Each named undo record is then a detail class and a change class of one
// or two lines, which keep their own class names (the class registry's),
// versions and undo titles:
//
//     class LineCapChangeDetail final : public AttributeChangeDetail<LineCapAttribute> {
//         MOLDRA_OBJECT(LineCapChangeDetail)
//     };
//     class LineCapGraphicsChange final
//         : public AttributeGraphicsChange<LineCapAttribute, LineCapChangeDetail, "Line Cap"> {
//         MOLDRA_OBJECT(LineCapGraphicsChange)
//     public:
//         using AttributeGraphicsChange::AttributeGraphicsChange;
//     };
//
// and in a source file
//     MOLDRA_DEFINE_CLASS(LineCapChangeDetail, ChangeDetail, 0)
//     MOLDRA_DEFINE_CLASS(LineCapGraphicsChange, SimpleGraphicsChange, 0)
//
// (canvas/attribute_changes.h holds the graphics' own attributes this way.)
#pragma once

#include "canvas/change_detail.h"
#include "canvas/change_support.h"
#include "canvas/simple_graphics_change.h"

#include <QString>

#include <algorithm>
#include <optional>
#include <utility>

namespace moldra {

// How a change treats a newer one of its class that starts right after it
// over the same selection (see SimpleGraphicsChange).
enum class AttributeRun {
    Steps,       // each is an undo step of its own
    LatestValue, // one step: this change takes the newer one's value
    FirstValue,  // one step: this change keeps its own value
};

// The defaults an attribute inherits; `State` is what a detail keeps of
// its graphic (it must compare with ==).
template <class StateType>
struct AttributeTraits {
    using State = StateType;
    // A selected group gets one detail per member (groups in groups nest);
    // NO: the group is one graphic.
    static constexpr bool membersOneByOne = true;
    // Undo reads each graphic's state before it puts the old one back, and
    // redo writes that state; NO: redo writes the change's value.
    static constexpr bool redoesStateAtUndo = false;
    static constexpr AttributeRun run = AttributeRun::Steps;
};

// The change's part that its details read: the value it sets, if any.
template <class Attribute>
class AttributeChange : public SimpleGraphicsChange {
public:
    using State = typename Attribute::State;

    // For the selection, or for one graphic, without a value: every graphic
    // is expected to change (the edit sets the attribute its own way).
    using SimpleGraphicsChange::SimpleGraphicsChange;
    AttributeChange() = default;
    // For the selection, setting `value`: graphics that have it already are
    // not affected, and a change that affects none records nothing.
    AttributeChange(GraphicView* view, State value) : SimpleGraphicsChange(view), value_(std::move(value)) { }

    const std::optional<State>& value() const { return value_; }

    // An edit that left every graphic as it was is no undo step.
    bool endChange() override
    {
        const auto& details = this->changeDetails();
        if (!this->disabled() && !details.empty()
            && std::none_of(details.begin(), details.end(),
                [](const std::shared_ptr<ChangeDetail>& d) { return d && d->changedSinceRecorded(); }))
            this->disable();
        return SimpleGraphicsChange::endChange();
    }

    bool subsumeIdenticalChange(Change& newer) override
    {
        if constexpr (Attribute::run == AttributeRun::Steps) {
            return false;
        } else {
            auto* same = dynamic_cast<AttributeChange*>(&newer);
            if (!same)
                return false;
            if constexpr (Attribute::run == AttributeRun::LatestValue)
                value_ = same->value_;
            return true;
        }
    }

private:
    std::optional<State> value_;
};

// The template change: its undo title and the class of its details.
template <class Attribute, class Detail, UndoTitle title>
class AttributeGraphicsChange : public AttributeChange<Attribute> {
public:
    using AttributeChange<Attribute>::AttributeChange;

    QString changeName() const override { return operationName(title.text); }
    const ClassInfo* changeDetailClass() const override { return &Detail::staticClassInfo(); }
};

// The template detail: one graphic's state before the edit (and, where the
// attribute says so, at undo).
template <class Attribute>
class AttributeChangeDetail : public ChangeDetail {
public:
    using State = typename Attribute::State;

    bool useNestedDetails() const override { return Attribute::membersOneByOne; }

    void recordIt() override { old_ = Attribute::read(*graphic()); }

    void undoIt() override
    {
        if constexpr (Attribute::redoesStateAtUndo)
            new_ = Attribute::read(*graphic());
        Attribute::write(*graphic(), old_);
    }

    void redoIt() override
    {
        if constexpr (Attribute::redoesStateAtUndo) {
            Attribute::write(*graphic(), new_);
        } else if (const AttributeChange<Attribute>* change = owner(); change && change->value()) {
            // The change's current value: the latest of a merged run.
            Attribute::write(*graphic(), *change->value());
        }
    }

    bool personalChangeSinceRecorded() const override { return !(Attribute::read(*graphic()) == old_); }

    // The graphic changes unless the change sets a value it has already.
    bool personalChangeExpected() const override
    {
        const AttributeChange<Attribute>* change = owner();
        return !change || !change->value() || !(Attribute::read(*graphic()) == *change->value());
    }

    const State& oldState() const { return old_; }
    // The state read at the last undo (attributes that redo it only).
    const State& newState() const { return new_; }

private:
    const AttributeChange<Attribute>* owner() const
    {
        return dynamic_cast<const AttributeChange<Attribute>*>(change());
    }

    State old_ {};
    State new_ {};
};

} // namespace moldra
