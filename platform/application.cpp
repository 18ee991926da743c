/*
 * Tracks the application's windows, moves key and main status between them, and finds who receives
 * an action. A window's application_ pointer and its place in windows_ change together, so adding
 * a window here first takes it out of its former application. sendAction without a target and
 * updateMenuItem for an item without one share targetForAction, so an item is enabled against the
 * receiver its action would reach.
 */
#include "platform/application.h"

#include "platform/menu_item.h"
#include "platform/window.h"

#include <algorithm>

namespace moldra {

MOLDRA_DEFINE_CLASS(Application, Responder, 0)

namespace {
Application* sharedApplication = nullptr;

// The search within one window: its responder chain, itself, its delegate.
Object* targetInWindow(const Window& window, std::string_view action)
{
    for (Responder* r = window.firstResponder(); r; r = r->nextResponder())
        if (r->respondsToAction(action))
            return r;
    if (window.respondsToAction(action))
        return const_cast<Window*>(&window);
    if (Object* delegate = window.delegate(); delegate && delegate->respondsToAction(action))
        return delegate;
    return nullptr;
}
} // namespace

Application::Application()
{
    if (!sharedApplication)
        sharedApplication = this;
}

Application::~Application()
{
    // Windows may outlive the application; clearing their back pointers keeps them from reaching a
    // destroyed object.
    for (Window* w : windows_)
        w->application_ = nullptr;
    if (sharedApplication == this)
        sharedApplication = nullptr;
}

Application* Application::shared()
{
    return sharedApplication;
}

void Application::setShared(Application* app)
{
    sharedApplication = app;
}

void Application::addWindow(Window* window)
{
    // Null is ignored, which lets setKeyWindow and setMainWindow pass null to clear the status; a
    // window already listed is not added twice.
    if (!window || window->application_ == this)
        return;
    // Leaving the old application also drops the key or main status held there.
    if (window->application_)
        window->application_->removeWindow(window);
    windows_.push_back(window);
    window->application_ = this;
}

void Application::removeWindow(Window* window)
{
    auto it = std::find(windows_.begin(), windows_.end(), window);
    if (it == windows_.end())
        return;
    windows_.erase(it);
    window->application_ = nullptr;
    if (keyWindow_ == window)
        keyWindow_ = nullptr;
    if (mainWindow_ == window)
        mainWindow_ = nullptr;
}

void Application::setKeyWindow(Window* window)
{
    addWindow(window);
    if (keyWindow_ == window)
        return;
    Window* old = keyWindow_;
    // Stored before either window is told, so code run by resignKeyWindow already sees the new key
    // window.
    keyWindow_ = window;
    if (old)
        old->resignKeyWindow();
    // The one that resigned may have made yet another window key meanwhile.
    if (window && keyWindow_ == window)
        window->becomeKeyWindow();
}

void Application::setMainWindow(Window* window)
{
    addWindow(window);
    if (mainWindow_ == window)
        return;
    Window* old = mainWindow_;
    mainWindow_ = window;
    if (old)
        old->resignMainWindow();
    // If resignMainWindow led to another window becoming main, this one must not be told that it
    // is.
    if (window && mainWindow_ == window)
        window->becomeMainWindow();
}

Object* Application::targetForAction(std::string_view action) const
{
    if (keyWindow_)
        if (Object* target = targetInWindow(*keyWindow_, action))
            return target;
    if (mainWindow_ && mainWindow_ != keyWindow_)
        if (Object* target = targetInWindow(*mainWindow_, action))
            return target;
    if (respondsToAction(action))
        return const_cast<Application*>(this);
    if (delegate_ && delegate_->respondsToAction(action))
        return delegate_;
    return nullptr;
}

bool Application::sendAction(std::string_view action, Object* to, Object* from)
{
    // An explicit target that does not perform the action ends the attempt; the search is not
    // tried.
    Object* target = to ? to : targetForAction(action);
    return target && target->performAction(action, from);
}

bool Application::tryToPerform(std::string_view action, Object* argument)
{
    if (Responder::tryToPerform(action, argument))
        return true;
    return delegate_ && delegate_->performAction(action, argument);
}

bool Application::updateMenuItem(MenuItem& item) const
{
    Object* target = item.target();
    if (!target)
        target = targetForAction(item.action());
    // validateMenuItem is asked only of a target that exists and responds to the action.
    const bool enabled = target && target->respondsToAction(item.action()) && target->validateMenuItem(item);
    item.setEnabled(enabled);
    return enabled;
}

} // namespace moldra
