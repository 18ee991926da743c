// Accessory views for the standard panels.
//
// KNPanelAccessory is the base of accessories whose view comes with a window
// of its own that only holds it: `new_` makes one, builds the view
// (loadNib) and lets the window go (freeWindow), so that only the view
// remains, ready to be put into a panel. The views are built in code.
//
// PrintPanelAccessory is the print panel's accessory: one switch, "Print file
// name and date", kept in the default "PrintFileNameAndDate". There is one
// for the program.
#pragma once

#include "platform/object.h"

#include <QCheckBox>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace moldra {

class KNPanelAccessory : public Object {
    MOLDRA_OBJECT(KNPanelAccessory)
public:
    KNPanelAccessory();
    ~KNPanelAccessory() override;

    // A new accessory of class A: built, its window let go.
    template <class A = KNPanelAccessory>
    static std::shared_ptr<A> new_()
    {
        auto accessory = std::make_shared<A>();
        accessory->loadNib();
        accessory->freeWindow();
        return accessory;
    }

    // Builds the holding window with the view as its content.
    virtual void loadNib();
    // The window lets go of the view and goes; the accessory keeps the view.
    void freeWindow();
    // The view to put into a panel; the accessory keeps owning it.
    virtual QWidget* accessoryView();

protected:
    // The view is built inside `window_` by loadNib.
    std::unique_ptr<QWidget> window_;
    std::unique_ptr<QWidget> placeHolderView_;
};

class PrintPanelAccessory : public KNPanelAccessory {
    MOLDRA_OBJECT(PrintPanelAccessory)
public:
    // The program's accessory, made by the base class's new_ on first use.
    static PrintPanelAccessory& instance();
    static PrintPanelAccessory& new_() { return instance(); }

    void loadNib() override;
    // The switch shows the default first.
    QWidget* accessoryView() override;
    // The switch's action: its state becomes the default at once.
    void changePrintFileName(Object* sender);

    QCheckBox* printFileSwitch() const { return printFileSwitch_; }

private:
    QPointer<QCheckBox> printFileSwitch_;
};

} // namespace moldra
