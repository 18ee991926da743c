/*
 * Checks that link records survive archiving, reject broken archives, keep their text links in
 * order and yield usable page titles and file names. The helpers at the top build records, pass
 * them through Archiver and Unarchiver, and compare the result with the original down through
 * chapters and lists. Tests of old or malformed layouts instead write their bytes through
 * ArchiveFixtureWriter, spelling out the type codes by hand, so those fixtures must match the
 * field order that the record classes read. Null and empty strings are told apart throughout,
 * because the setters, the initialisers and the archive each treat them differently.
 */
#include "webexport/html_record.h"
#include "webexport/text_link_record.h"

#include "platform/archive_objects.h"
#include "platform/archiver.h"
#include "platform/unarchiver.h"

#include "tests/platform/archive_fixture_writer.h"

#include <gtest/gtest.h>

#include <functional>

namespace moldra {
namespace {

// Builds a plain record with no chapter. The initialiser works on an existing object, so the
// record is first made by make_shared and then filled in.
std::shared_ptr<HTMLRecord> record(const QString& href, const QString& comment)
{
    auto r = std::make_shared<HTMLRecord>();
    r->initForHREFAndCommentAndChapter(href, comment, nullptr);
    return r;
}

// Builds a text link with comment "c", an empty summary, not local, on page 1. Tests that need a
// local link or another page set these afterwards, as the start and length are what usually
// matter.
std::shared_ptr<TextLinkRecord> link(int start, unsigned length = 1, const QString& href = "http://a.example/")
{
    auto r = std::make_shared<TextLinkRecord>();
    r->initForHREFAndCommentAndSummaryStartLengthLinksToDocPageNumber(href, "c", "", start, length, false, 1);
    return r;
}

std::vector<int> startsOf(const HTMLRecord& r)
{
    // Needs a record whose list exists and holds text links only: a missing list or a plain record
    // among the entries would be dereferenced as null here.
    std::vector<int> starts;
    for (const auto& e : *r.chapterList())
        starts.push_back(std::dynamic_pointer_cast<TextLinkRecord>(e)->start());
    return starts;
}

// What a record reads back as: nil strings among comment, href and summary
// come back empty; everything else as it was.
void expectReadsBackAs(const HTMLRecord* written, const HTMLRecord* read, int depth = 0)
{
    // Both sides must be null or both set before anything is dereferenced. A failed ASSERT only
    // leaves the current call, so the comparison of sibling records goes on in the caller. ASSERT
    // also requires the function to return void.
    ASSERT_EQ(written == nullptr, read == nullptr);
    // The depth limit ends the recursion even if chapters and lists lead back to an earlier
    // record. The root is depth 0, so five levels are compared, 0 to 4, and deeper ones are left
    // alone.
    if (!written || depth > 4)
        return;
    SCOPED_TRACE("record at depth " + std::to_string(depth));
    EXPECT_EQ(read->className(), written->className());
    // QString compares a null string equal to an empty one, so the equality check cannot show that
    // a nil string came back as a real empty one. The isNull check does that.
    auto expectText = [](const QString& w, const QString& r) {
        EXPECT_EQ(r, w.isNull() ? QString("") : w);
        EXPECT_FALSE(r.isNull());
    };
    expectText(written->comment(), read->comment());
    expectText(written->HREF(), read->HREF());
    expectText(written->summary(), read->summary());
    EXPECT_EQ(read->altImageURL(), written->altImageURL());
    // Unlike the three texts above, the alternate image keeps its nil state through the archive,
    // and equality alone would not notice a null turned into "".
    EXPECT_EQ(read->altImageURL().isNull(), written->altImageURL().isNull());
    EXPECT_EQ(read->linksToThisDoc(), written->linksToThisDoc());
    EXPECT_EQ(read->pageNumber(), written->pageNumber());
    // The range is compared only if the written record is a text link. The cast of the read record
    // must then succeed too, or the lines below would use a null pointer.
    if (auto w = dynamic_cast<const TextLinkRecord*>(written)) {
        auto r = dynamic_cast<const TextLinkRecord*>(read);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->start(), w->start());
        EXPECT_EQ(r->length(), w->length());
    }
    expectReadsBackAs(written->chapter().get(), read->chapter().get(), depth + 1);
    // A missing list and an empty list count as different results, so presence is compared before
    // the sizes.
    ASSERT_EQ(written->chapterList() == nullptr, read->chapterList() == nullptr);
    if (written->chapterList()) {
        ASSERT_EQ(read->chapterList()->size(), written->chapterList()->size());
        for (std::size_t i = 0; i < written->chapterList()->size(); ++i)
            expectReadsBackAs((*written->chapterList())[i].get(), (*read->chapterList())[i].get(), depth + 1);
    }
}

// Gives null if the root object read back is not an HTMLRecord, so callers check the result before
// using it. A TextLinkRecord passes the cast and keeps its own class.
std::shared_ptr<HTMLRecord> roundTrip(const std::shared_ptr<HTMLRecord>& r)
{
    return std::dynamic_pointer_cast<HTMLRecord>(
        Unarchiver::unarchiveObjectWithData(Archiver::archivedDataWithRootObject(r)));
}

TEST(HTMLRecord, ArchivesAndReadsBack)
{
    // Each case holds a function instead of a finished record, so the record is built inside the
    // loop, after SCOPED_TRACE has named the case, and a failure while building it is reported
    // under that name.
    struct Case {
        const char* name;
        std::function<std::shared_ptr<HTMLRecord>()> make;
    };
    const std::vector<Case> cases = {
        { "made by an archive, all nil", [] { return std::make_shared<HTMLRecord>(); } },
        { "outside address", [] { return record("http://www.example.com/a b?c=d", "Über uns"); } },
        { "local link", [] {
              auto r = std::make_shared<HTMLRecord>();
              r->initForHREFAndCommentIsLocalPageNumber("This document", "", true, 7);
              return r;
          } },
        { "alternate image, negative page", [] {
              auto r = record("x.html", "alt");
              r->setAltImageURL("gifs/alt.gif");
              r->setPageNumber(-3);
              return r;
          } },
        { "summary and chapter", [] {
              auto chapter = record("up.html", "Up");
              chapter->setAltImageURL("up.gif");
              auto r = std::make_shared<HTMLRecord>();
              r->initForHREFAndCommentAndChapterAndSummary("", "c", chapter, "a summary\nwith two lines");
              return r;
          } },
        { "text links and a page summary", [] {
              auto r = record("", "");
              r->addTextLink(link(9, 3));
              // The largest unsigned length has to pass through the archive's signed int:
              // 0xFFFFFFFF has the same 32 bits as -1 and must come back as 0xFFFFFFFF. The
              // negative start checks that the sign is kept.
              r->addTextLink(link(-1, 0xFFFFFFFFu, "LOCAL 4"));
              // A plain record among the text links makes the list mixed, so the reader has to
              // restore each entry with its own class.
              r->addPageSummary(record("p.html", "Page"));
              r->addTextLink(link(2, 0));
              return r;
          } },
        { "empty link list", [] {
              auto r = record("a", "b");
              // The list is present but has no entries, and must not read back as a missing one.
              r->setChapterList(std::make_shared<HTMLRecordList>());
              return r;
          } },
        { "a text link on its own", [] {
              auto l = link(12, 5, "");
              l->setLinksToThisDoc(true);
              l->setPageNumber(2);
              l->setAltImageURL("kept.gif");
              // The cast only fits the pointer to the function's return type. The object is still
              // a TextLinkRecord, so its class name and range are compared as well.
              return std::static_pointer_cast<HTMLRecord>(l);
          } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto written = c.make();
        auto read = roundTrip(written);
        ASSERT_TRUE(read);
        expectReadsBackAs(written.get(), read.get());
    }
}

TEST(HTMLRecord, SharedRecordsStaySharedThroughTheArchive)
{
    // The same record is put in the list twice. Comparing the two shared pointers afterwards
    // compares addresses, so two equal but separate copies would fail.
    auto shared = record("s.html", "s");
    auto r = record("", "");
    r->addPageSummary(shared);
    r->addPageSummary(shared);
    auto read = roundTrip(r);
    ASSERT_EQ(read->chapterList()->size(), 2u);
    EXPECT_EQ((*read->chapterList())[0], (*read->chapterList())[1]);
}

// A chapter that is the record itself, or the record whose list holds it,
// would hold the record through itself: what reads back is freed once let go,
// the rest of it read as written.
TEST(HTMLRecord, AChapterThatHoldsItsRecordIsNotKept)
{
    auto self = record("self.html", "self");
    // Initialising a second time with the record as its own chapter makes the shortest loop. The
    // longer one below runs from outer through its list to inner, and from inner's chapter back to
    // outer.
    self->initForHREFAndCommentAndChapter("self.html", "self", self);
    auto outer = record("outer.html", "outer");
    auto inner = record("inner.html", "inner");
    inner->initForHREFAndCommentAndChapter("inner.html", "inner", outer);
    outer->addPageSummary(inner);
    const QByteArray selfArchive = Archiver::archivedDataWithRootObject(self);
    const QByteArray outerArchive = Archiver::archivedDataWithRootObject(outer);
    // The loops are undone only after both archives have been made, since the archives must
    // contain them. Without this step the test's own records would keep each other alive after the
    // test.
    self->initForHREFAndCommentAndChapter("", "", nullptr);
    inner->initForHREFAndCommentAndChapter("", "", nullptr);

    // A weak pointer watches the record without owning it. The strong pointer lives in the inner
    // block, so expired() after that block shows whether anything inside the record still holds
    // it.
    std::weak_ptr<Object> kept;
    {
        auto read = std::dynamic_pointer_cast<HTMLRecord>(Unarchiver::unarchiveObjectWithData(selfArchive));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->HREF(), "self.html");
        EXPECT_FALSE(read->chapter());
        kept = read;
    }
    EXPECT_TRUE(kept.expired());
    {
        auto read = std::dynamic_pointer_cast<HTMLRecord>(Unarchiver::unarchiveObjectWithData(outerArchive));
        ASSERT_TRUE(read && read->chapterList() && read->chapterList()->size() == 1);
        EXPECT_EQ(read->chapterList()->front()->HREF(), "inner.html");
        // Only the chapter that leads back to outer is dropped. The inner record itself stays in
        // the list with its HREF.
        EXPECT_FALSE(read->chapterList()->front()->chapter());
        kept = read;
    }
    EXPECT_TRUE(kept.expired());
}

TEST(HTMLRecord, NilStringsAreWrittenAsNullStrings)
{
    Archiver archiver;
    // Encoding the record directly, not as a root object, puts just its fields in the archive, so
    // the reader can ask for them at once by type code.
    HTMLRecord().encodeWithCoder(archiver);
    Unarchiver reader(archiver.archiverData());
    // An optional tells a null string from an empty one: a null string leaves it without a value,
    // while "" would give it one and fail the check below.
    std::optional<QByteArray> comment, href, summary;
    ObjectPtr chapter, list;
    reader.decodeValuesOfObjCTypes("***@@", comment, href, summary, chapter, list);
    EXPECT_FALSE(comment || href || summary || chapter || list);
    // The variables start with values that differ from the expected ones, so a decode that left
    // them untouched would fail.
    bool local = true;
    std::int32_t page = -1, unused = -1;
    ObjectPtr alt;
    reader.decodeValuesOfObjCTypes("Cii@", local, page, unused, alt);
    EXPECT_FALSE(local);
    EXPECT_EQ(page, 0);
    EXPECT_EQ(unused, 0);
    EXPECT_FALSE(alt);
    // Nothing may follow the two groups of values. An extra field would change the layout, and the
    // version number is what tells readers about such a change.
    EXPECT_TRUE(reader.isAtEnd());

    // A text link appends its range as two ints.
    Archiver linkArchiver;
    link(-4, 6)->encodeWithCoder(linkArchiver);
    Unarchiver linkReader(linkArchiver.archiverData());
    // The link's archive begins with the same two groups as a plain record. They have to be read
    // first, in the same order, to reach the range behind them.
    linkReader.decodeValuesOfObjCTypes("***@@", comment, href, summary, chapter, list);
    linkReader.decodeValuesOfObjCTypes("Cii@", local, page, unused, alt);
    std::int32_t start = 0, length = 0;
    linkReader.decodeValuesOfObjCTypes("ii", start, length);
    EXPECT_EQ(start, -4);
    EXPECT_EQ(length, 6);
    EXPECT_TRUE(linkReader.isAtEnd());
}

TEST(HTMLRecord, ClassVersions)
{
    // The fixtures below name versions 9 and 10 for HTMLRecord and 0 for TextLinkRecord. Raising a
    // number here means going through those hand-written layouts as well.
    EXPECT_EQ(ClassRegistry::versionOf("HTMLRecord"), 10);
    EXPECT_EQ(ClassRegistry::versionOf("TextLinkRecord"), 0);
}

// A record as version 9 wrote it: the links in the older list class.
ObjectPtr version9Record(std::vector<ObjectPtr> links)
{
    // The links are captured by value, so they stay alive with the function object whenever the
    // body is run, even after this function has returned.
    return ArchiveFixtureWriter::legacyObject({ { "HTMLRecord", 9 } }, [links](Archiver& a) {
        // The second string, the HREF, is written as null and the third, the summary, as empty.
        // The test below expects the null HREF to come back as an empty string that is not null.
        a.encodeValuesOfObjCTypes("***@@", std::optional<QByteArray>("Text"), std::optional<QByteArray>(),
            std::optional<QByteArray>(""), ObjectPtr(), ArchiveFixtureWriter::legacyList(links));
        a.encodeValuesOfObjCTypes("Cii@", true, std::int32_t(3), std::int32_t(0), ObjectPtr());
    });
}

TEST(HTMLRecord, Version9ListsBecomeArraysInTheSameOrder)
{
    ArchiveFixtureWriter w;
    w.setClassVersion("HTMLRecord", 9);
    // The starts 8, 3, 5 are out of order on purpose: had the reader added the links through
    // addTextLink, they would come back as 3, 5, 8.
    w.encodeObject(version9Record({ link(8), link(3), link(5) }));
    Unarchiver reader(w.archiverData());
    auto r = reader.decodeObject<HTMLRecord>();
    ASSERT_TRUE(r);
    EXPECT_EQ(reader.versionForClassName("HTMLRecord"), 9);
    EXPECT_EQ(r->comment(), "Text");
    EXPECT_EQ(r->HREF(), "");
    EXPECT_FALSE(r->HREF().isNull());
    EXPECT_TRUE(r->linksToThisDoc());
    EXPECT_EQ(r->pageNumber(), 3);
    ASSERT_TRUE(r->chapterList());
    // Stored order, not sorted.
    EXPECT_EQ(startsOf(*r), (std::vector<int> { 8, 3, 5 }));

    // A text link whose record part is of version 9.
    ArchiveFixtureWriter w2;
    // Only the base class is declared as version 9. The range that TextLinkRecord adds comes after
    // the base part, so reading start 4 and length 2 correctly shows that the older base part was
    // consumed to its exact end.
    w2.setClassVersion("HTMLRecord", 9);
    auto l = link(4, 2);
    l->setChapterList(std::make_shared<HTMLRecordList>(HTMLRecordList { link(1) }));
    w2.encodeObject(l);
    Unarchiver reader2(w2.archiverData());
    auto read = reader2.decodeObject<TextLinkRecord>();
    ASSERT_TRUE(read);
    EXPECT_EQ(reader2.versionForClassName("HTMLRecord"), 9);
    EXPECT_EQ(read->start(), 4);
    EXPECT_EQ(read->length(), 2u);
    EXPECT_EQ(startsOf(*read), std::vector<int> { 1 });
}

TEST(HTMLRecord, DamagedArchivesRaiseArchiveError)
{
    auto full = record("http://x/", "comment");
    full->addTextLink(link(1));
    full->setAltImageURL("alt.gif");
    const QByteArray good = Archiver::archivedDataWithRootObject(full);
    // Cuts the archive at each length from 0 bytes to one byte short of the whole. Each cut must
    // raise ArchiveError, so even the loss of the last byte has to be noticed.
    for (qsizetype n = 0; n < good.size(); ++n)
        EXPECT_THROW(Unarchiver::unarchiveObjectWithData(good.left(n)), ArchiveError) << "cut at " << n;

    struct Bad {
        const char* name;
        ObjectPtr object;
        ArchiveErrorKind kind;
    };
    // Writes a complete version 10 layout with valid strings and numbers, leaving just the three
    // object slots to the caller. Each case fills one slot wrongly, so the error kind can be
    // traced to that slot. The copies captured by [=] keep the objects alive until the body is
    // run.
    auto body = [](ObjectPtr chapter, ObjectPtr list, ObjectPtr alt) {
        return ArchiveFixtureWriter::legacyObject({ { "HTMLRecord", 10 } }, [=](Archiver& a) {
            a.encodeValuesOfObjCTypes("***@@", std::optional<QByteArray>("c"), std::optional<QByteArray>("h"),
                std::optional<QByteArray>("s"), chapter, list);
            a.encodeValuesOfObjCTypes("Cii@", false, std::int32_t(1), std::int32_t(0), alt);
        });
    };
    const std::vector<Bad> bad = {
        { "list of strings", body(nullptr, ArrayObject::withStrings({ "x" }), nullptr),
            ArchiveErrorKind::UnexpectedClass },
        { "list holding nil", body(nullptr, std::make_shared<ArrayObject>(std::vector<ObjectPtr> { nullptr }), nullptr),
            ArchiveErrorKind::Malformed },
        { "chapter is a string", body(std::make_shared<StringObject>("x"), nullptr, nullptr),
            ArchiveErrorKind::UnexpectedClass },
        { "list is a string", body(nullptr, std::make_shared<StringObject>("x"), nullptr),
            ArchiveErrorKind::UnexpectedClass },
        { "alternate image is a colour", body(nullptr, nullptr, std::make_shared<ColorObject>(Color::red())),
            ArchiveErrorKind::UnexpectedClass },
        { "old layout without the second record", ArchiveFixtureWriter::legacyObject({ { "HTMLRecord", 10 } },
            [](Archiver& a) {
                // Stops after the first group of values, so the reader finds no matching "Cii@"
                // group when it asks for the page number and the rest.
                a.encodeValuesOfObjCTypes("***@@", std::optional<QByteArray>(), std::optional<QByteArray>(),
                    std::optional<QByteArray>(), ObjectPtr(), ObjectPtr());
            }),
            ArchiveErrorKind::TypeMismatch },
        { "text link without its range", ArchiveFixtureWriter::legacyObject(
            { { "TextLinkRecord", 0 }, { "HTMLRecord", 10 } }, [](Archiver& a) { HTMLRecord().encodeWithCoder(a); }),
            ArchiveErrorKind::TypeMismatch },
        { "range with the wrong codes", ArchiveFixtureWriter::legacyObject(
            { { "TextLinkRecord", 0 }, { "HTMLRecord", 10 } }, [](Archiver& a) {
                HTMLRecord().encodeWithCoder(a);
                // Both codes stand for 32-bit integers, so the sizes agree with "ii". The error
                // must come from comparing the codes themselves, not from running out of bytes.
                a.encodeValuesOfObjCTypes("iI", std::int32_t(1), std::uint32_t(2));
            }),
            ArchiveErrorKind::TypeMismatch },
    };
    for (const Bad& b : bad) {
        ArchiveFixtureWriter w;
        w.encodeObject(b.object);
        // A try block is used because EXPECT_THROW checks only the exception type, while here the
        // kind matters too. ADD_FAILURE covers the case in which nothing is thrown.
        try {
            Unarchiver::unarchiveObjectWithData(w.archiverData());
            ADD_FAILURE() << b.name << ": no error";
        } catch (const ArchiveError& e) {
            EXPECT_EQ(e.kind(), b.kind) << b.name << ": " << e.what();
        }
    }
}

TEST(HTMLRecord, InitialisersAndSetters)
{
    auto r = std::make_shared<HTMLRecord>();
    // The initialiser turns nil texts into empty strings, while the alternate image, which it is
    // not given, stays nil.
    r->initForHREFAndCommentAndChapterAndSummary(QString(), QString(), nullptr, QString());
    for (const QString& s : { r->HREF(), r->comment(), r->summary() }) {
        EXPECT_EQ(s, "");
        EXPECT_FALSE(s.isNull());
    }
    EXPECT_TRUE(r->altImageURL().isNull());

    // The setter goes the opposite way from the initialiser: an empty HREF is stored as nil. Code
    // that tests for a missing HREF therefore has to expect both forms.
    r->setHREF("");
    EXPECT_TRUE(r->HREF().isNull());
    EXPECT_TRUE(r->HREFForDoc(nullptr).isNull());
    r->setHREF("http://x/");
    EXPECT_EQ(r->HREFForDoc(nullptr), "http://x/");
    // With no document to resolve against, the stored address stays as it is.
    r->updateHREFForDoc(nullptr);
    EXPECT_EQ(r->HREF(), "http://x/");

    r->setAltImageURL("a.gif");
    EXPECT_EQ(r->altImageURL(), "a.gif");
    r->setAltImageURL("");
    EXPECT_TRUE(r->altImageURL().isNull());
    // The image is set again so that the nil argument on the next line has something to clear.
    // Otherwise the check would pass on the nil left by the empty string.
    r->setAltImageURL("a.gif");
    r->setAltImageURL(QString());
    EXPECT_TRUE(r->altImageURL().isNull());

    auto local = std::make_shared<HTMLRecord>();
    local->initForHREFAndCommentIsLocalPageNumber("This document", "Go", true, 4);
    EXPECT_TRUE(local->linksToThisDoc());
    EXPECT_EQ(local->pageNumber(), 4);
    EXPECT_FALSE(local->chapter());
    EXPECT_EQ(local->summary(), "");
}

TEST(HTMLRecord, CloneAndCopy)
{
    auto chapter = record("up", "up");
    auto r = std::make_shared<HTMLRecord>();
    r->initForHREFAndCommentAndChapterAndSummary("h", "c", chapter, "s");
    r->setPageNumber(5);
    r->setLinksToThisDoc(true);
    r->setAltImageURL("alt.gif");
    r->addPageSummary(record("p", "p"));
    auto c = r->clone();
    EXPECT_EQ(c->HREF(), "h");
    EXPECT_EQ(c->comment(), "c");
    EXPECT_EQ(c->summary(), "s");
    // The chapter is shared, not cloned: both records point to the same object, so a change to the
    // chapter shows in both.
    EXPECT_EQ(c->chapter(), chapter);
    EXPECT_EQ(c->pageNumber(), 5);
    EXPECT_TRUE(c->linksToThisDoc());
    EXPECT_EQ(c->altImageURL(), "alt.gif");
    // The list is the one part set above that a clone does not carry over. The clone starts
    // without a list, not with an empty one.
    EXPECT_FALSE(c->chapterList());

    // A text link clones as a plain record.
    EXPECT_EQ(link(3)->clone()->className(), "HTMLRecord");

    auto l = link(6, 4, "LOCAL 2");
    l->setLinksToThisDoc(true);
    l->setPageNumber(2);
    l->setAltImageURL("alt.gif");
    l->addTextLink(link(1));
    auto source = std::make_shared<HTMLRecord>();
    source->initForHREFAndCommentAndChapterAndSummary("", "", chapter, "");
    // All three ways of copying a text link must give a new object of the same class with the same
    // texts, range and page. Unlike clone() on a plain record, they drop the alternate image, and
    // like it they drop the list.
    for (const auto& copy : { l->copy(), l->mutableCopy(), l->cloneTextLink() }) {
        EXPECT_NE(copy, l);
        EXPECT_EQ(copy->className(), "TextLinkRecord");
        EXPECT_EQ(copy->HREF(), "LOCAL 2");
        EXPECT_EQ(copy->comment(), "c");
        EXPECT_EQ(copy->start(), 6);
        EXPECT_EQ(copy->length(), 4u);
        EXPECT_TRUE(copy->linksToThisDoc());
        EXPECT_EQ(copy->pageNumber(), 2);
        EXPECT_TRUE(copy->altImageURL().isNull());
        EXPECT_FALSE(copy->chapterList());
    }
    // A nil href stays nil in a copy.
    l->setHREF("");
    EXPECT_TRUE(l->copy()->HREF().isNull());
}

TEST(HTMLRecord, AddTextLinkKeepsStartOrder)
{
    auto r = std::make_shared<HTMLRecord>();
    // A new record has no list at all. The first link added creates it.
    EXPECT_FALSE(r->chapterList());
    auto firstTwo = link(2);
    auto secondTwo = link(2);
    // A new link goes in after links with the same start and before the first larger one. The list
    // grows as 5, then 2 5, then 2 5 9, then 2 2 5 9.
    for (const auto& l : { link(5), firstTwo, link(9), secondTwo })
        r->addTextLink(l);
    EXPECT_EQ(startsOf(*r), (std::vector<int> { 2, 2, 5, 9 }));
    // The starts alone cannot show which of the two equal links comes first, so the pointers are
    // compared: the one added first stays in front.
    EXPECT_EQ((*r->chapterList())[0], firstTwo);
    EXPECT_EQ((*r->chapterList())[1], secondTwo);

    // A list set from outside is the record's list from then on.
    auto list = std::make_shared<HTMLRecordList>();
    // The record keeps the caller's list, not a copy, so links added through the record show up in
    // the local variable.
    r->setChapterList(list);
    r->addTextLink(link(1));
    EXPECT_EQ(list->size(), 1u);
    r->addPageSummary(record("p", "p"));
    // The list now holds a text link and a plain record, and a further text link must still find a
    // place in it. startsOf cannot read such a mixed list, so the class name of the first entry is
    // checked instead.
    r->addTextLink(link(0));
    EXPECT_EQ(list->size(), 3u);
    EXPECT_EQ((*list)[0]->className(), "TextLinkRecord");
}

TEST(HTMLRecord, PageTitlesAndFileNames)
{
    // No document answers titles here, so the name decides.
    EXPECT_EQ(HTMLRecord::titleForCountNameDoc(-1, "a.moldra", nullptr), "a");
    // The count is zero-based and the suffix one-based, so 2 gives "_3", and -1 means no suffix.
    // Only the last extension is removed, as "v1.2.moldra" shows. A dot in a folder name or at the
    // very start of the name does not begin an extension.
    EXPECT_EQ(HTMLRecord::titleForCountNameDoc(2, "a.moldra", nullptr), "a_3");
    EXPECT_EQ(HTMLRecord::titleForCountNameDoc(0, "Brochure.moldra", nullptr), "Brochure_1");
    EXPECT_EQ(HTMLRecord::titleForCountNameDoc(0, "v1.2.moldra", nullptr), "v1.2_1");
    EXPECT_EQ(HTMLRecord::titleForCountNameDoc(0, "/x.d/plain", nullptr), "/x.d/plain_1");
    EXPECT_EQ(HTMLRecord::titleForCountNameDoc(-1, ".hidden", nullptr), ".hidden");

    // Letters and digits of any script are kept, and each other UTF-16 unit becomes one
    // underscore. The emoji takes two units and so gives two underscores, while U+1D400 also takes
    // two but is a letter and stays. In "../../etc/passwd" the six characters before "etc" become
    // six underscores. Combining marks are kept without being merged into their letter.
    const std::vector<std::pair<QString, QString>> names = {
        { "My Page 1", "My_Page_1.html" },
        { "Über uns!", "Über_uns_.html" },
        { "", "" },
        { "../../etc/passwd", "______etc_passwd.html" },
        { "日本語 ページ", "日本語_ページ.html" },
        { QString::fromUtf8("e\u0301t\u00e9"), QString::fromUtf8("e\u0301t\u00e9.html") },
        { QString::fromUtf8("a\U0001F600b"), "a__b.html" },
        { QString::fromUtf8("\U0001D400"), QString::fromUtf8("\U0001D400.html") },
    };
    for (const auto& [title, file] : names)
        EXPECT_EQ(HTMLRecord::hrefForTitle(title), file) << title.toStdString();
    EXPECT_FALSE(HTMLRecord::hrefForTitle("").isNull());
    // Half of a surrogate pair is no character by itself, so it is replaced too instead of passing
    // into the file name.
    EXPECT_EQ(addUnderscores(QString(QChar(0xD800)) + "a"), "_a");
}

TEST(TextLinkRecord, LinkTexts)
{
    // The address is used only for links that leave the document. For a local link it is ignored
    // and the page number is written into the text, sign included.
    EXPECT_EQ(TextLinkRecord::HREFLinksToDocPageNumber("http://x/", false, 3), "http://x/");
    EXPECT_EQ(TextLinkRecord::HREFLinksToDocPageNumber("http://x/", true, 3), "LOCAL 3");
    EXPECT_EQ(TextLinkRecord::HREFLinksToDocPageNumber("", true, -2), "LOCAL -2");

    struct Case {
        QString text;
        bool local;
        int page;
    };
    // A link is local if it starts with "LOCAL" in capitals. The number is read from the seventh
    // character on, so "LOCAL99" loses its first 9 and gives page 9. Without digits the page is 0,
    // trailing letters are ignored, and a number too large for int stops at 2147483647. Any text
    // that is not local gives page 1.
    const std::vector<Case> cases = {
        { "LOCAL 3", true, 3 },
        { "LOCAL 12abc", true, 12 },
        { "LOCAL ", true, 0 },
        { "LOCAL x", true, 0 },
        { "LOCAL", true, 0 },
        { "LOCAL99", true, 9 },
        { "LOCAL 99999999999", true, 2147483647 },
        { "LOCAL -2", true, -2 },
        { "a LOCAL 3", false, 1 },
        { "local 3", false, 1 },
        { "http://x/", false, 1 },
        { "", false, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(TextLinkRecord::isLocal(c.text), c.local);
        EXPECT_EQ(TextLinkRecord::pageNumberForLink(c.text), c.page);
        // The record keeps the whole text as its HREF, even for a local link, and takes its local
        // flag and page from that text. The range starts out empty at 0.
        auto r = TextLinkRecord::textLinkRecordFromString(c.text);
        EXPECT_EQ(r->HREF(), c.text);
        EXPECT_EQ(r->comment(), "");
        EXPECT_EQ(r->summary(), "");
        EXPECT_EQ(r->start(), 0);
        EXPECT_EQ(r->length(), 0u);
        EXPECT_EQ(r->linksToThisDoc(), c.local);
        EXPECT_EQ(r->pageNumber(), c.page);
    }
    // What a local link writes reads back to the same page.
    for (int page : { 1, 7, 120 })
        EXPECT_EQ(TextLinkRecord::pageNumberForLink(TextLinkRecord::HREFLinksToDocPageNumber("", true, page)), page);
}

} // namespace
} // namespace moldra

namespace moldra {
namespace {

TEST(PageFileNames, EveryPageGetsItsOwnNameNeverTheContentsOrTheIndex)
{
    // The titles are chosen to collide: some give the same name once underscores are added, some
    // differ only in case, two match names that pages may not take, and one is empty.
    const std::vector<QString> titles { "A B", "A_B", "TOC", "index", "", "a b", QString::fromUtf8("Über uns!"), "A_B_2" };
    // Names that differ only in case count as the same, so "a b" finds A_B and A_B_2 taken and
    // becomes a_b_3. An empty title takes its one-based position, hence page_5. The last title
    // meets the A_B_2 already given to the second page and gets its own suffix, A_B_2_2.
    EXPECT_EQ(pageFileNames(titles),
        (std::vector<QString> { "A_B.html", "A_B_2.html", "TOC_2.html", "index_2.html", "page_5.html", "a_b_3.html",
            QString::fromUtf8("Über_uns_.html"), "A_B_2_2.html" }));
    // Names never leave the folder.
    for (const QString& name : pageFileNames({ "../x", "/etc/passwd", "a/b" }))
        EXPECT_FALSE(name.contains(u'/')) << name.toStdString();
}

} // namespace
} // namespace moldra
