/*
 * Opens a new document in a window for each test and gives the tests their mouse input, texts and
 * checks. Clicks are posted to the page as Qt events with a running timestamp and handled before
 * the call returns, so a test can look at the result at once. The drawing check compares the
 * page's cache with a fresh render, pixel by pixel.
 */
#include "product/text_editing_fixture.h"

#include "platform/menu_item.h"
#include "platform/window.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

namespace moldra::test {

namespace {

// The largest difference of one colour channel; 256 for pictures of
// different sizes.
int largestChannelDifference(const QImage& a, const QImage& b)
{
    // 256 is above the largest possible difference of 255, so no tolerance lets it pass.
    if (a.size() != b.size())
        return 256;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        // Reading the lines as QRgb needs 32-bit pixels, so callers convert their pictures first.
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            largest = std::max({ largest, std::abs(qRed(p[x]) - qRed(q[x])), std::abs(qGreen(p[x]) - qGreen(q[x])),
                std::abs(qBlue(p[x]) - qBlue(q[x])) });
        }
    }
    return largest;
}

} // namespace

void TextEditingTest::SetUp()
{
    AppTyphraTest::SetUp();
    documentHeld = newDocument();
    document = documentHeld.get();
    ASSERT_TRUE(document);
    document->window()->makeKeyAndOrderFront();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(document->window()->widget()));
    page = dynamic_cast<GraphicViewTyphra*>(document->currentPage());
    ASSERT_TRUE(page);
}

void TextEditingTest::TearDown()
{
    // The borrowed pointers are cleared before the document is released, and the document goes
    // before the base class tears down.
    page = nullptr;
    document = nullptr;
    documentHeld.reset();
    AppTyphraTest::TearDown();
}

void TextEditingTest::clicks(Point p, int count)
{
    // The jump keeps this click from pairing with an earlier one. Within a double click the
    // presses are only 100 apart.
    time += 10'000;
    const QPointF at = page->widgetPointFromPage(p);
    for (int i = 0; i < count; ++i) {
        for (QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
            const bool press = type == QEvent::MouseButtonPress;
            // The event queue owns and deletes a posted event, so it must come from new.
            auto* event = new QMouseEvent(type, at, page->mapToGlobal(at), Qt::LeftButton,
                press ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            event->setTimestamp(time);
            time += 50;
            QCoreApplication::postEvent(page, event);
        }
    }
    QApplication::processEvents();
    QApplication::processEvents();
}

std::shared_ptr<TextGraphic> TextEditingTest::addText(const Rect& bounds, const QString& string)
{
    auto text = std::make_shared<TextGraphic>();
    text->init();
    text->setBounds(bounds);
    text->setTextFont(string, nullptr);
    // Set again, so the given bounds hold whatever setting the string did to them.
    text->setBounds(bounds);
    text->deselect();
    page->insertGraphic(text);
    return text;
}

DrawSpellText* TextEditingTest::editorOf(const TextGraphic& text)
{
    return dynamic_cast<DrawSpellText*>(text.fieldEditor());
}

QString TextEditingTest::menuTitle(const char* action)
{
    // An item nobody retitles keeps "?", which matches no expected title.
    MenuItem item(QStringLiteral("?"), action);
    app->updateMenuItem(item);
    return item.title();
}

void TextEditingTest::expectScreenIsFullRender(const char* when)
{
    const QImage full = page->renderPageArea(page->bounds(), false).convertToFormat(QImage::Format_RGB32);
    // A difference of 1 per channel is allowed for rounding.
    EXPECT_LE(largestChannelDifference(page->cacheImage().convertToFormat(QImage::Format_RGB32), full), 1)
        << when << ": the page cache";
}

} // namespace moldra::test
