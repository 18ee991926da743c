// The framework's own document with its page canvas: what the document asks
// of the page (is it empty, is text being edited) decides the file menu and
// the close question.
#include "support/document_fixture.h"

#include "canvas/flipped_view.h"
#include "canvas/graphic_view_kestrin.h"
#include "graphics/rectangle.h"
#include "platform/menu_item.h"
#include "platform/print_info.h"
#include "platform/window.h"

#include "support/ps_interpreter.h"

#include <QTest>

namespace moldra::test {
namespace {

bool enabled(DocumentKestrin& document, const char* action)
{
    MenuItem item(QStringLiteral("item"), action);
    return document.validateMenuItem(item);
}

class DocumentCanvas : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        GraphicView::setServerPool(&testServerPool());
    }
    void TearDown() override
    {
        DocumentTest::TearDown();
        GraphicView::setServerPool(nullptr);
    }
};

TEST_F(DocumentCanvas, ThePageDecidesTheFileMenuAndWhetherClosingAsks)
{
    auto document = DocumentKestrin::new_<DocumentKestrin>();
    auto* page = dynamic_cast<GraphicViewKestrin*>(document->view());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(document->scrollView()->documentView(), page);
    const Rect paper = calcFrame(*document->printInfo());
    EXPECT_EQ(page->bounds().size, paper.size) << "the page is the whole paper";
    document->window()->makeKeyAndOrderFront();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(document->window()->widget()));

    // An empty untitled page: nothing to save or export, nothing to ask.
    EXPECT_FALSE(enabled(*document, "saveAs:"));
    EXPECT_FALSE(enabled(*document, "saveTo:"));
    document->dirty();

    auto rectangle = std::make_shared<Rectangle>();
    rectangle->init();
    rectangle->setBounds(Rect(20, 20, 50, 40));
    page->insertGraphic(rectangle);
    EXPECT_TRUE(enabled(*document, "saveAs:"));
    EXPECT_TRUE(enabled(*document, "saveTo:"));
    EXPECT_FALSE(enabled(*document, "saveLink:")) << "no file yet";

    // Text is edited in the page's edit view.
    EXPECT_FALSE(document->isEditingText());
    auto* editor = new QWidget(page->editView());
    EXPECT_TRUE(document->isEditingText());
    delete editor;

    // Something on the page: closing asks, Don't Save closes.
    answerAlert("AlertAlternateButton");
    EXPECT_TRUE(document->window()->performClose());
    EXPECT_EQ(alertsAnswered, 1);
    EXPECT_EQ(alertButtons, (std::vector<QString> { "Save", "Don't Save", "Cancel" }));
}

TEST_F(DocumentCanvas, AnEmptyUntitledPageClosesWithoutAQuestion)
{
    auto document = DocumentKestrin::new_<DocumentKestrin>();
    document->window()->orderFront();
    document->dirty();
    EXPECT_TRUE(document->window()->performClose());
    EXPECT_EQ(alertsAnswered, 0);
}

} // namespace
} // namespace moldra::test
