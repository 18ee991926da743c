// Addresses of dropped files relative to the export folder.
#include "webexport/page_html_record.h"

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

TEST(RelativePath, WholeNamesAreComparedAndTheWalkStopsAtTheRoot)
{
    struct Case {
        const char* path;
        const char* folder;
        const char* expected;
    };
    const Case cases[] = {
        { "/a/b/out/pics/x.gif", "/a/b/out", "pics/x.gif" },
        { "/a/b/img/x.gif", "/a/b/out", "../img/x.gif" },
        { "/a/b/img/x.gif", "/a/b/out/", "../img/x.gif" },
        { "/a/b/report.htm", "/a/b/out/deep/er", "../../../report.htm" },
        // A common beginning inside a name is no common folder.
        { "/a/bd/x.html", "/a/bc", "../bd/x.html" },
        { "/a/bc2/x.html", "/a/bc", "../bc2/x.html" },
        // Nothing shared below the root, or nothing to link to.
        { "/x/y.html", "/a/b", "bad_url" },
        { "/a/b", "/a/b", "bad_url" },
        { "", "/a/b", "bad_url" },
        { "/a/b/x.html", "", "bad_url" },
        { "/a/b/x.html", ".", "bad_url" },
        { "x.html", "/a/b", "bad_url" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(relativePathFromFolder(QString::fromUtf8(c.path), QString::fromUtf8(c.folder)),
            QString::fromUtf8(c.expected))
            << c.path << " from " << c.folder;
    EXPECT_EQ(PageHtmlManager::relativePathForDoc(QStringLiteral("/a/b.html"), nullptr), QStringLiteral("bad_url"));
}

} // namespace
} // namespace moldra::test
