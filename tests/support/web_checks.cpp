/*
 * Examines HTML files with two external programs, headless Chromium and tidy, and turns what they
 * print into C++ values. To read pages, it writes a temporary page that frames all of them; a
 * script there inspects each frame and leaves its findings as base64 JSON in the DOM, which the
 * browser dumps and the C++ side decodes. A screenshot opens the file directly, and the tidy
 * report needs no browser. Failures come back as an empty optional or a null image, with the
 * reason put in `why`.
 */
#include "tests/support/web_checks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <unistd.h>

#ifndef MOLDRA_CHROMIUM_PROGRAM
#define MOLDRA_CHROMIUM_PROGRAM ""
#endif
#ifndef MOLDRA_TIDY_PROGRAM
#define MOLDRA_TIDY_PROGRAM ""
#endif

namespace moldra::test {

namespace {

// One browser run loads all the framed pages, so these 100 s are shared by the whole list and are
// not a limit for each page.
constexpr int kBrowserTimeoutMs = 100000;

// Callers that do not want the reason pass null, so every message goes through here.
void setWhy(QString* why, const QString& text)
{
    if (why)
        *why = text;
}

// Answers the path itself, or an empty string with `why` set when the path is empty or names no
// executable file. PATH is not searched.
QString program(const char* path, const char* package, QString* why)
{
    const QString found = QString::fromLocal8Bit(path);
    if (found.isEmpty() || !QFileInfo(found).isExecutable()) {
        setWhy(why, QStringLiteral("%1 was not found when the build was configured (Debian package \"%1\")")
                        .arg(QLatin1String(package)));
        return {};
    }
    return found;
}

// Runs the browser on `url` with the extra arguments in a private profile;
// its standard output, none when it failed.
std::optional<QByteArray> runBrowser(const QStringList& extra, const QUrl& url, QSize viewport, QString* why)
{
    const QString chromium = program(MOLDRA_CHROMIUM_PROGRAM, "chromium", why);
    if (chromium.isEmpty())
        return std::nullopt;
    // Declared before the process object and so destroyed after it: the profile folder is removed
    // only once the browser object is gone.
    QTemporaryDir home;
    if (!home.isValid()) {
        setWhy(why, QStringLiteral("no private folder for the browser"));
        return std::nullopt;
    }
    // The resolver rule makes every host name fail, so a page cannot depend on the network. Hidden
    // scrollbars and a scale factor of 1 keep a CSS pixel equal to a picture pixel and the layout
    // as wide as the viewport asked for.
    QStringList arguments { QStringLiteral("--headless"), QStringLiteral("--disable-gpu"),
        QStringLiteral("--user-data-dir=%1").arg(home.filePath(QStringLiteral("profile"))),
        QStringLiteral("--no-first-run"), QStringLiteral("--disable-background-networking"),
        QStringLiteral("--disable-component-update"), QStringLiteral("--disable-sync"),
        QStringLiteral("--disable-extensions"), QStringLiteral("--host-resolver-rules=MAP * ~NOTFOUND"),
        QStringLiteral("--hide-scrollbars"), QStringLiteral("--force-device-scale-factor=1"),
        QStringLiteral("--window-size=%1,%2").arg(viewport.width()).arg(viewport.height()) };
    // Chromium will not start as root with its sandbox on.
    if (::geteuid() == 0)
        arguments << QStringLiteral("--no-sandbox");
    arguments << extra << url.toString(QUrl::FullyEncoded);

    QProcess browser;
    // The rest of the environment is inherited; only the folders where the browser would look for
    // the user's settings and caches are redirected into the temporary one.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    browser.setProcessEnvironment(environment);
    browser.setWorkingDirectory(home.path());
    browser.start(chromium, arguments);
    if (!browser.waitForStarted()) {
        setWhy(why, QStringLiteral("%1 did not start: %2").arg(chromium, browser.errorString()));
        return std::nullopt;
    }
    // After a time-out the killed process is waited for, so that it no longer writes into the
    // folder about to be deleted.
    if (!browser.waitForFinished(kBrowserTimeoutMs)) {
        browser.kill();
        browser.waitForFinished();
        setWhy(why, QStringLiteral("%1 did not finish within %2 s").arg(chromium).arg(kBrowserTimeoutMs / 1000));
        return std::nullopt;
    }
    // A crash is tested first, as an exit code means something only after a normal exit. The
    // message keeps the last 2000 bytes of the error output.
    if (browser.exitStatus() != QProcess::NormalExit || browser.exitCode() != 0) {
        setWhy(why, QStringLiteral("%1 ended with %2: %3")
                        .arg(chromium)
                        .arg(browser.exitCode())
                        .arg(QString::fromLocal8Bit(browser.readAllStandardError().right(2000))));
        return std::nullopt;
    }
    return browser.readAllStandardOutput();
}

// The page that frames every page and, once all have loaded, writes what it
// found as base64 JSON into its own PRE, for --dump-dom to carry out.
QByteArray framingPage(const QStringList& files, QSize viewport)
{
    // The PRE stays empty until the script fills it. Each frame has the full viewport size, so a
    // page is laid out as it would be in a window of its own, and a quote in a file's URL is
    // escaped lest it end the src attribute.
    QByteArray page = "<!DOCTYPE html><html><body style=\"margin:0\"><pre id=\"result\"></pre>\n";
    for (const QString& file : files)
        page += "<iframe style=\"border:0;display:block\" width=\"" + QByteArray::number(viewport.width())
            + "\" height=\"" + QByteArray::number(viewport.height()) + "\" src=\""
            + QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toEncoded().replace('"', "%22") + "\"></iframe>\n";
    // The window's load event waits for the frames. Entries are pushed in frame order, an error
    // entry included, so entry i belongs to files[i]. The keys must match those loadPagesInBrowser
    // reads. The JSON is made into UTF-8 bytes first because btoa refuses characters above 255,
    // and base64 has no character that HTML would escape in the dump. The raw string ends at the
    // first closing parenthesis followed directly by a double quote, so the script must not
    // contain that pair.
    page += R"(<script>
window.addEventListener('load', function () {
  var out = [];
  for (const frame of document.querySelectorAll('iframe')) {
    var d = frame.contentDocument;
    if (!d || !d.documentElement) { out.push({error: 'the page could not be read'}); continue; }
    var box = function (e) { var r = e.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; };
    var table = d.querySelector('table');
    var scripts = d.querySelectorAll('script').length;
    for (const e of d.querySelectorAll('*'))
      for (const a of e.getAttributeNames()) if (a.toLowerCase().startsWith('on')) ++scripts;
    var images = [];
    for (const i of d.images)
      images.push({src: i.getAttribute('src') || '', box: box(i), loaded: i.complete && i.naturalWidth > 0,
                   table: i.closest('table') ? box(i.closest('table')) : null,
                   link: i.closest('a[href]') ? i.closest('a[href]').getAttribute('href') : ''});
    var links = [];
    for (const a of d.querySelectorAll('a[href]')) links.push({href: a.getAttribute('href'), text: a.textContent});
    // Each table cell of text: its lines as laid, a line ending where the
    // next character goes back left on a lower line.
    var texts = [];
    for (const cell of d.querySelectorAll('td')) {
      if (cell.querySelector('img, td') || !cell.innerText.trim()) continue;
      var lines = [], line = '', last = null;
      var walk = d.createTreeWalker(cell, NodeFilter.SHOW_TEXT);
      for (var node = walk.nextNode(); node; node = walk.nextNode()) {
        for (var i = 0; i < node.data.length; ++i) {
          var range = d.createRange();
          range.setStart(node, i);
          range.setEnd(node, i + 1);
          var rects = range.getClientRects();
          if (!rects.length || !rects[0].width) continue;
          var r = rects[0];
          if (last && r.left < last.right - 0.5 && r.top > last.top + 0.5) {
            lines.push(line);
            line = '';
          }
          line += node.data[i];
          last = r;
        }
      }
      if (line) lines.push(line);
      texts.push({box: box(cell), lines: lines, faces: Array.from(cell.querySelectorAll('font[face]'), function (f) {
        return f.getAttribute('face').split(',')[0].trim(); })});
    }
    // The first face each FONT tag of a text names that the browser has no
    // font for.
    var measure = document.createElement('canvas').getContext('2d');
    var has = function (face) {
      var sample = 'mmmmmmmmmmlliWW 0123456789';
      for (const base of ['monospace', 'serif', 'sans-serif']) {
        measure.font = '72px ' + base;
        var plain = measure.measureText(sample).width;
        measure.font = '72px "' + face + '", ' + base;
        if (measure.measureText(sample).width != plain) return true;
      }
      return false;
    };
    var missing = [];
    for (const text of texts)
      for (const first of text.faces)
        if (first && !has(first) && missing.indexOf(first) < 0) missing.push(first);
    out.push({dom: d.documentElement.outerHTML, text: d.body ? d.body.innerText : '', scripts: scripts,
              table: table ? box(table) : null, images: images, links: links, texts: texts, missingFaces: missing});
  }
  var json = new TextEncoder().encode(JSON.stringify(out));
  var binary = '';
  for (const b of json) binary += String.fromCharCode(b);
  document.getElementById('result').textContent = 'RESULT:' + btoa(binary) + ':END';
});
</script></body></html>
)";
    return page;
}

// The script sends left, top, width and height: [10, 20, 300, 40] becomes a rectangle at (10, 20),
// 300 wide and 40 high. A null, sent where there is no table, turns into an empty array and so a
// null rectangle.
QRectF rectOf(const QJsonValue& value)
{
    const QJsonArray a = value.toArray();
    return a.size() == 4 ? QRectF(a[0].toDouble(), a[1].toDouble(), a[2].toDouble(), a[3].toDouble()) : QRectF();
}

} // namespace

// All or nothing: the result has one entry for each file, in the order given, and a single page
// that cannot be read fails the whole call. An empty list still runs the browser and gives an
// empty vector.
std::optional<std::vector<BrowserPage>> loadPagesInBrowser(const QStringList& files, QSize viewport, QString* why)
{
    QTemporaryDir frameFolder;
    const QString frame = frameFolder.filePath(QStringLiteral("frames.html"));
    QFile out(frame);
    if (!frameFolder.isValid() || !out.open(QIODevice::WriteOnly) || out.write(framingPage(files, viewport)) < 0) {
        setWhy(why, QStringLiteral("the framing page could not be written"));
        return std::nullopt;
    }
    // Closing flushes the buffered bytes, which the browser must find on disk.
    out.close();
    // Chromium treats file pages as foreign to each other by default; without the access flag the
    // script could not see into its frames and would report each as unreadable.
    const std::optional<QByteArray> dump = runBrowser(
        { QStringLiteral("--allow-file-access-from-files"), QStringLiteral("--dump-dom") },
        QUrl::fromLocalFile(frame), viewport, why);
    if (!dump)
        return std::nullopt;
    // The dump also holds the script's own source, where a quote follows RESULT: at once. The
    // pattern allows only base64 characters between the markers, so it passes over that and finds
    // the PRE.
    static const QRegularExpression result(QStringLiteral("RESULT:([A-Za-z0-9+/=]*):END"));
    const QRegularExpressionMatch match = result.match(QString::fromLatin1(*dump));
    if (!match.hasMatch()) {
        setWhy(why, QStringLiteral("the browser wrote no result: %1").arg(QString::fromUtf8(dump->left(2000))));
        return std::nullopt;
    }
    const QJsonArray pages =
        QJsonDocument::fromJson(QByteArray::fromBase64(match.captured(1).toLatin1())).array();
    // Broken JSON decodes to an empty array and is caught here too. Past this check, files[i] and
    // pages[i] speak of the same page.
    if (pages.size() != files.size()) {
        setWhy(why, QStringLiteral("the browser read %1 of %2 pages").arg(pages.size()).arg(files.size()));
        return std::nullopt;
    }
    std::vector<BrowserPage> read;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const QJsonObject page = pages[i].toObject();
        if (page.contains(QLatin1String("error"))) {
            setWhy(why, QStringLiteral("%1: %2").arg(files[i], page.value(QLatin1String("error")).toString()));
            return std::nullopt;
        }
        BrowserPage made;
        made.file = files[i];
        made.dom = page.value(QLatin1String("dom")).toString();
        made.text = page.value(QLatin1String("text")).toString();
        // Counts SCRIPT elements and also attributes whose names begin with "on": one script and
        // two onclick attributes give 3.
        made.scripts = page.value(QLatin1String("scripts")).toInt();
        made.table = rectOf(page.value(QLatin1String("table")));
        for (const QJsonValue& image : page.value(QLatin1String("images")).toArray())
            made.images.push_back(BrowserImage { image[QLatin1String("src")].toString(),
                rectOf(image[QLatin1String("box")]), image[QLatin1String("loaded")].toBool(),
                rectOf(image[QLatin1String("table")]), image[QLatin1String("link")].toString() });
        for (const QJsonValue& link : page.value(QLatin1String("links")).toArray())
            made.links.push_back(
                BrowserLink { link[QLatin1String("href")].toString(), link[QLatin1String("text")].toString() });
        // Lines come from the layout, not the markup. After a character with its right edge at 120
        // and its top at 10, one at left 8 and top 26 starts a new line; one at left 120 and top
        // 14 does not, being no further left. Cells holding an image, another cell or only white
        // space are left out.
        for (const QJsonValue& text : page.value(QLatin1String("texts")).toArray()) {
            BrowserText cell { rectOf(text[QLatin1String("box")]), {} };
            for (const QJsonValue& line : text[QLatin1String("lines")].toArray())
                cell.lines << line.toString();
            made.texts.push_back(std::move(cell));
        }
        // A face is missing when a sample measures as wide with it as without it in front of each
        // of three generic families. Only the first face of each FONT tag is tried, and each is
        // listed once.
        for (const QJsonValue& face : page.value(QLatin1String("missingFaces")).toArray())
            made.missingFaces << face.toString();
        read.push_back(std::move(made));
    }
    return read;
}

// The file is the top page here, not framed, and the viewport is the window size. A null image
// means failure.
QImage browserScreenshot(const QString& file, QSize viewport, QString* why)
{
    QTemporaryDir shots;
    const QString shot = shots.filePath(QStringLiteral("page.png"));
    // Only whether the run succeeded matters; an optional holding empty output still counts as
    // success.
    if (!runBrowser({ QStringLiteral("--screenshot=%1").arg(shot) },
            QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()), viewport, why))
        return {};
    // The picture is read into memory before the temporary folder goes. A browser that ended
    // normally but wrote no file shows up as a null image.
    QImage picture(shot);
    if (picture.isNull())
        setWhy(why, QStringLiteral("the browser made no screenshot"));
    return picture;
}

std::optional<TidyReport> tidyReport(const QString& file, QString* why)
{
    const QString tidy = program(MOLDRA_TIDY_PROGRAM, "tidy", why);
    if (tidy.isEmpty())
        return std::nullopt;
    // Tidy writes its findings to standard error. Turning the Emacs style off keeps them in the
    // "line ... column ..." form that the pattern below expects.
    QProcess process;
    process.start(tidy, { QStringLiteral("-errors"), QStringLiteral("-quiet"), QStringLiteral("--gnu-emacs"),
                            QStringLiteral("no"), file });
    // The limit is 60 s. A process still running then is killed when the QProcess is destroyed on
    // return.
    if (!process.waitForStarted() || !process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        setWhy(why, QStringLiteral("%1 did not run: %2").arg(tidy, process.errorString()));
        return std::nullopt;
    }
    TidyReport report;
    report.status = process.exitCode();
    static const QRegularExpression line(QStringLiteral("^line \\d+ column \\d+ - (Warning|Error): (.*)$"));
    for (const QString& text : QString::fromLocal8Bit(process.readAllStandardError()).split(u'\n')) {
        const QRegularExpressionMatch match = line.match(text.trimmed());
        if (!match.hasMatch())
            continue;
        // The position is dropped and a repeated message is kept once, so the list sizes count
        // distinct messages, not occurrences.
        QStringList& list = match.captured(1) == QLatin1String("Error") ? report.errors : report.warnings;
        if (!list.contains(match.captured(2)))
            list << match.captured(2);
    }
    // Tidy exits with 0, 1 for warnings or 2 for errors in the page, all of them valid reports; a
    // higher status means that the run itself failed.
    if (report.status > 2) {
        setWhy(why, QStringLiteral("%1 ended with %2").arg(tidy).arg(report.status));
        return std::nullopt;
    }
    return report;
}

} // namespace moldra::test
