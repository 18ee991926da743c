#include "platform/window.h"

#include "platform/application.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(Window, Responder, 0)

Window::Window()
{
    if (Application* app = Application::shared())
        app->addWindow(this);
}

Window::~Window()
{
    if (application_)
        application_->removeWindow(this);
}

bool Window::isKeyWindow() const
{
    return application_ && application_->keyWindow() == this;
}

bool Window::isMainWindow() const
{
    return application_ && application_->mainWindow() == this;
}

} // namespace moldra
