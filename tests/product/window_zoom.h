// Zooming a document's window as the user does: an item of the zoom pop-up
// beside the horizontal scroller, or a zoom typed into the custom zoom panel
// its "Set…" item opens; and the window painted as the screen asks for it.
#pragma once

#include "framework/tiled_scroll_view.h"
#include "product/document_typhra.h"

#include "platform/modal_session.h"
#include "platform/window.h"
#include "support/popup_choice.h"
#include "tests/platform/modal_driver.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace moldra::test {

// The window painted now, as the screen asks for it.
inline void paintWindow(DocumentTyphra& document)
{
    QApplication::processEvents();
    document.window()->widget()->repaint();
}

inline QComboBox* zoomPopUp(DocumentTyphra& document)
{
    return document.scrollView()->findChild<QComboBox*>(QStringLiteral("ZoomPopup"));
}

// The pop-up's item titled `title` chosen with the mouse, and the window
// painted at its zoom.
inline void chooseZoomInThePopUp(DocumentTyphra& document, const QString& title)
{
    QComboBox* popup = zoomPopUp(document);
    ASSERT_TRUE(popup);
    clickPopUpItem(popup, title);
    paintWindow(document);
}

// A zoom typed into the custom zoom panel, in percent, and the window
// painted at it.
inline void setZoomInThePanel(DocumentTyphra& document, const QString& percent)
{
    QComboBox* popup = zoomPopUp(document);
    ASSERT_TRUE(popup);
    whenModal([percent](QWidget* modal) {
        auto* field = modal->findChild<QLineEdit*>(QStringLiteral("ScaleField"));
        if (!field) {
            abortModal();
            return;
        }
        // The field shows the zoom selected: typing replaces it.
        QTest::keyClicks(field, percent);
        QTest::keyClick(field, Qt::Key_Return);
    });
    clickPopUpItem(popup, QStringLiteral("Set\u2026"));
    paintWindow(document);
}

} // namespace moldra::test
