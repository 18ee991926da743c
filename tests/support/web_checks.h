// Web pages the program wrote, checked as a browser and a validator see them:
// headless Chromium loads each page and reports what it parsed (the DOM, the
// text, the scripts it would run), where every image landed and whether it
// loaded; a screenshot shows the page's colours; tidy lists the page's errors
// and warnings.
//
// Chromium and tidy are the programs CMake found when the build was
// configured. Without them every call answers a failure naming what is
// missing: a test of pages fails, it never skips.
//
// Chromium runs with a private profile in a folder of its own and no
// network (background networking off, every host name resolved to
// nothing). Run as root it refuses to start without its sandbox off: only
// then is --no-sandbox passed; the pages it opens are local files the test
// wrote. The page that frames the pages to read their layout is the helper's
// own, opened with file access between local files allowed.
#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace moldra::test {

struct BrowserImage {
    QString src;
    // In the page's pixels, from the top left corner of its window.
    QRectF box;
    // The browser decoded the picture (it exists and is a picture).
    bool loaded = false;
    // The box of the table the image stands in (its nearest), none outside
    // tables.
    QRectF table;
    // The address of the link the image stands in, empty outside links.
    QString link;
};

struct BrowserLink {
    QString href;
    QString text;
};

// A table cell holding text (no picture): its lines as the browser laid
// them, each line's characters as shown.
struct BrowserText {
    QRectF box;
    QStringList lines;
};

struct BrowserPage {
    QString file;
    // The page as the browser parsed it (the root element's outer HTML).
    QString dom;
    // The body's text as shown.
    QString text;
    // SCRIPT elements and event handler attributes ("on...") the parser made.
    int scripts = 0;
    // The first table's box, none when the page has no table.
    QRectF table;
    std::vector<BrowserImage> images;
    std::vector<BrowserLink> links;
    std::vector<BrowserText> texts;
    // The first faces the FONT tags of those texts name for which the
    // browser has no font (it shows their text in another).
    QStringList missingFaces;
};

// Each page loaded in a window of `viewport` pixels (wide enough and tall
// enough that nothing scrolls), all in one run of the browser. None, with
// the reason, when the browser could not be run or a page not read.
std::optional<std::vector<BrowserPage>> loadPagesInBrowser(const QStringList& files, QSize viewport,
    QString* why = nullptr);

// The page as the browser draws it in a window of `viewport` pixels; a null
// picture, with the reason, when it cannot.
QImage browserScreenshot(const QString& file, QSize viewport, QString* why = nullptr);

struct TidyReport {
    // 0 clean, 1 warnings, 2 errors.
    int status = 0;
    // tidy's messages without their places ("<table> lacks "summary"
    // attribute"), in order, each once.
    QStringList errors;
    QStringList warnings;
};

// tidy's report on the page; none, with the reason, when tidy cannot run.
std::optional<TidyReport> tidyReport(const QString& file, QString* why = nullptr);

} // namespace moldra::test
