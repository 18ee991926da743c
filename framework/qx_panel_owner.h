// The base of an object that owns one panel: one instance per subclass, its
// panel built only when it is first shown, and the panel's frame remembered
// under the subclass's name.
//
// A subclass keeps its single instance in a slot of its own by declaring
// the two static private-instance operations (they hide the base's, which
// keep nothing):
//
//   class LayerInspector : public QXPanelOwner {
//   public:
//       static std::shared_ptr<QXPanelOwner> privateInstance() { return slot; }
//       static void setPrivateInstance(std::shared_ptr<QXPanelOwner> p) { slot = std::move(p); }
//       void loadNib() override;      // builds the panel, then setPanel
//       void updateControls() override;
//   };
//   QXPanelOwner::instance<LayerInspector>()->orderFront(nullptr);
//
// The owner owns its panel from setPanel on and never lets it go before it
// is destroyed itself. A slot that lives to the end of the program is best
// never destroyed (a pointer that is never freed): a panel destroyed by the
// static destructors at exit may find the platform's objects gone.
#pragma once

#include "platform/object.h"

#include <memory>

namespace moldra {

class Panel;

class QXPanelOwner : public Object {
    MOLDRA_OBJECT(QXPanelOwner)
public:
    QXPanelOwner();
    ~QXPanelOwner() override;

    // The source revision of the class.
    static const char* rcsId();

    // The single instance of `Owner`. While Owner::privateInstance()
    // answers none, a new Owner is made and handed to
    // Owner::setPrivateInstance; the answer is what privateInstance then
    // answers. A subclass that keeps no slot therefore gets a new instance
    // on every call and an answer of none.
    template <class Owner>
    static std::shared_ptr<Owner> instance()
    {
        if (!Owner::privateInstance())
            Owner::setPrivateInstance(std::make_shared<Owner>());
        return std::static_pointer_cast<Owner>(Owner::privateInstance());
    }

    // The base keeps no instance.
    static std::shared_ptr<QXPanelOwner> privateInstance() { return nullptr; }
    static void setPrivateInstance(std::shared_ptr<QXPanelOwner>) { }

    // Hook: the subclass builds its panel here and hands it to setPanel.
    virtual void loadNib() { }
    // Hook: the subclass refreshes its controls before the panel shows.
    virtual void updateControls() { }

    // loadNib, then prepares the panel: it stays on screen while the
    // application is inactive, and it takes the frame saved under the
    // class's name and keeps saving it there. Its icon is the image
    // "Panel_Generic" of the resources, when there is one.
    void loadPanel();

    // Builds the panel on first use, refreshes the controls, then brings the
    // panel to the front (and, for the second, makes it key).
    void orderFront(Object* sender);
    void makeKeyAndOrderFront(Object* sender);
    // Takes the panel off the screen; nothing while there is none.
    void orderOut(Object* sender);
    // True when the panel exists and is on screen. Builds nothing.
    bool isVisible() const;

    Panel* panel() const { return panel_.get(); }
    void setPanel(std::unique_ptr<Panel> panel);

private:
    void prepareToShow();

    std::unique_ptr<Panel> panel_;
};

} // namespace moldra
