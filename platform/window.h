// A window as the rest of the system sees it: a responder with a first
// responder, a delegate and a title. The on-screen side is attached to it
// separately; everything here works without a display.
#pragma once

#include "platform/responder.h"

#include <QString>

namespace moldra {

class Application;

class Window : public Responder {
    MOLDRA_OBJECT(Window)
public:
    // A new window joins the window list of the shared application, when
    // there is one, and leaves it again when it is destroyed.
    Window();
    ~Window() override;

    Window* window() const override { return const_cast<Window*>(this); }

    // The responder that receives actions first; the window itself until
    // another responder is made first responder. Not owned.
    Responder* firstResponder() const { return firstResponder_ ? firstResponder_ : const_cast<Window*>(this); }
    // Null makes the window its own first responder again.
    void makeFirstResponder(Responder* responder) { firstResponder_ = responder == this ? nullptr : responder; }

    // The window's delegate (a document, for a document window). Not owned.
    Object* delegate() const { return delegate_; }
    void setDelegate(Object* delegate) { delegate_ = delegate; }

    const QString& title() const { return title_; }
    void setTitle(const QString& title) { title_ = title; }

    // The application whose window list holds this window, or none.
    Application* application() const { return application_; }

    bool isKeyWindow() const;
    bool isMainWindow() const;

private:
    friend class Application;
    Responder* firstResponder_ = nullptr;
    Object* delegate_ = nullptr;
    QString title_;
    Application* application_ = nullptr;
};

} // namespace moldra
