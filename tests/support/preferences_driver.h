// Driving the preferences panel as the user does: opening it, choosing a
// page from its pop-up, finding a control by its outlet's name, clicking.
#pragma once

#include "framework/defaults_kn.h"
#include "platform/panel.h"
#include "platform/popup_button.h"
#include "platform/user_defaults.h"
#include "support/popup_choice.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace moldra::test {

struct PreferencesDriver {
    void openPanel()
    {
        defaults->showPanel(nullptr);
        ASSERT_NE(defaults->preferencePanel(), nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(defaults->preferencePanel()->widget()));
    }
    // The page as the user picks it from the pop-up.
    void showPage(int n)
    {
        choosePopUpItem(defaults->popUpButton(), n);
        ASSERT_EQ(shownPage(), n);
    }
    // The number of the page shown, -1 for none.
    int shownPage() const
    {
        QWidget* page = defaults->currentPage();
        return page ? page->objectName().mid(8).toInt() : -1;
    }
    template <class Control>
    Control* control(const char* name) const
    {
        auto* found = defaults->preferencePanel()->widget()->findChild<Control*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    std::shared_ptr<DefaultsKN> defaults;
};

inline void click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// What the user's own defaults hold under the key (nothing registered).
inline QVariant stored(const char* key)
{
    return UserDefaults::standard().persistentObjectForKey(QString::fromLatin1(key));
}

} // namespace moldra::test
