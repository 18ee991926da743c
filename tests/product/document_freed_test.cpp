// A document lets go of its pages when its opening fails part way and when
// it is closed: opening and closing documents does not make the program
// grow.
#include "product/document_typhra_fixture.h"

#include "platform/window.h"
#include "support/live_pages.h"

#include <QTest>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

class DocumentFreedTest : public TyphraDocumentTest { };

TEST_F(DocumentFreedTest, PagesGoWithADocumentThatFailsToOpenOrIsClosed)
{
    const QByteArray whole = archive(ArchiveSpec { 7, { PageSpec(), PageSpec() }, 1, false, 0, 7 });
    const int before = livePages();
    // Damaged after pages were read: the next identifier cut short, and the
    // second page cut in the middle.
    const std::pair<const char*, QByteArray> damaged[] = {
        { "CutInTheIdentifier", whole.left(whole.size() - 2) },
        { "CutInTheSecondPage", whole.left(whole.size() - 40) },
    };
    for (const auto& [name, data] : damaged) {
        SCOPED_TRACE(name);
        answerAlert("AlertDefaultButton");
        EXPECT_FALSE(open(writeDocument(QString::fromLatin1(name), data)));
        EXPECT_EQ(alertMessage, QStringLiteral("Can't open file."));
        EXPECT_TRUE(QTest::qWaitFor([&] { return livePages() == before; }, 2000)) << livePages() - before << " pages left";
    }

    std::shared_ptr<DocumentTyphra> document = open(writeDocument(QStringLiteral("Whole"), whole));
    ASSERT_TRUE(document);
    ASSERT_EQ(livePages(), before + 2);
    std::vector<std::weak_ptr<Object>> pages(document->pageList()->begin(), document->pageList()->end());
    document->window()->close();
    document.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return livePages() == before; }, 2000)) << livePages() - before << " pages left";
    for (const std::weak_ptr<Object>& page : pages)
        EXPECT_TRUE(page.expired());
}

} // namespace
} // namespace moldra::test
