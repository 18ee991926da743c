// AccessoryViewPanel: a modal panel that shows another panel's accessory
// view in a box of its own, for save panels that cannot hold one. The view
// stays its owner's: the panel gives it back (without a parent) when it goes.
#pragma once

#include <QPointer>

#include <memory>

class QAbstractButton;
class QGroupBox;
class QString;
class QWidget;

namespace moldra {

class Object;
class Panel;

class AccessoryViewPanel {
public:
    // Builds the panel with the title; the box shows the view.
    AccessoryViewPanel(QWidget* view, const QString& title);
    ~AccessoryViewPanel();
    AccessoryViewPanel(const AccessoryViewPanel&) = delete;
    AccessoryViewPanel& operator=(const AccessoryViewPanel&) = delete;

    // Runs the panel modally and hides it: true unless it was cancelled
    // (the run aborted).
    bool runModal();

    // The OK button's action: ends the run. Cancel's: aborts it.
    void ok(Object* sender);
    void cancel(Object* sender);

    QWidget* view() const { return view_; }
    Panel* panel() const { return panel_.get(); }

private:
    std::unique_ptr<Panel> panel_;
    QPointer<QGroupBox> box_;
    QPointer<QAbstractButton> ok_;
    QPointer<QWidget> view_;
};

} // namespace moldra
