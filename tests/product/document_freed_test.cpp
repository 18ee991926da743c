// A document lets go of its pages when its opening fails part way and when
// it is closed: opening and closing documents does not make the program
// grow.
#include "product/document_typhra_fixture.h"

#include "platform/archive_fixture_writer.h"
#include "platform/archive_objects.h"
#include "platform/window.h"
#include "support/live_pages.h"

#include <QTest>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

class DocumentFreedTest : public TyphraDocumentTest {
protected:
    // A document of one page of one rectangle, as this version writes it but
    // without print settings: the page list is the archive's object 0, the
    // page object 1.
    static QByteArray onePageDocument()
    {
        ArchiveFixtureWriter w;
        w.encodeValuesOfObjCTypes("i", 7);
        w.encodeObject(nullptr);
        w.encodeRect(Rect(100, 100, 500, 400));
        w.encodeValuesOfObjCTypes("i", 0);
        w.encodeRootObject(std::make_shared<ArrayObject>(std::vector<ObjectPtr> { makePage(PageSpec()) }));
        w.encodeObject(nullptr);
        w.encodeValuesOfObjCTypes("i", 7);
        return w.archiverData();
    }

    // The same with the rectangle's spare object slot, the last of its
    // record, naming the page that holds it. The first two nil objects of a
    // record are the rectangle's animation record and spare slot: the page's
    // own title and dictionary come after its graphics.
    static QByteArray rectangleNamingItsPage()
    {
        QByteArray data = onePageDocument();
        const QByteArray spareSlots("V\x02@@NN", 6);
        const qsizetype at = data.indexOf(spareSlots);
        EXPECT_GE(at, 0);
        return data.replace(at, spareSlots.size(), QByteArray("V\x02@@NR\x01\x00\x00\x00", 10));
    }
};

TEST_F(DocumentFreedTest, PagesGoWithADocumentThatFailsToOpenOrIsClosed)
{
    const int before = livePages();
    const auto pagesLeft = [&] {
        (void)QTest::qWaitFor([&] { return livePages() == before; }, 2000);
        return livePages() - before;
    };
    const std::pair<const char*, QByteArray> documents[] = {
        { "Plain", onePageDocument() },
        { "RectangleNamingItsPage", rectangleNamingItsPage() },
    };
    for (const auto& [name, whole] : documents) {
        SCOPED_TRACE(name);
        // Damaged after the page was read: the next identifier cut short,
        // and the end of the page cut off.
        for (const qsizetype cut : { 2, 12 }) {
            answerAlert("AlertDefaultButton");
            EXPECT_FALSE(open(writeDocument(QStringLiteral("%1Cut%2").arg(name).arg(cut), whole.left(whole.size() - cut))));
            EXPECT_EQ(alertMessage, QStringLiteral("Can't open file."));
            EXPECT_EQ(pagesLeft(), 0) << "cut " << cut;
        }

        std::shared_ptr<DocumentTyphra> document = open(writeDocument(QString::fromLatin1(name), whole));
        ASSERT_TRUE(document);
        ASSERT_EQ(livePages(), before + 1);
        const std::weak_ptr<Object> page = document->pageList()->front();
        document->window()->close();
        document.reset();
        EXPECT_EQ(pagesLeft(), 0);
        EXPECT_TRUE(page.expired());
    }
}

} // namespace
} // namespace moldra::test
