// What the printing and export tests share: documents whose pages carry a
// few filled and stroked shapes, the pages of a print job rendered by the
// PostScript server, and a render of a page's graphics alone to compare them
// with.
#pragma once

#include "product/app_fixture.h"

#include "canvas/graphic_view_kestrin.h"
#include "platform/geometry.h"

#include <QByteArray>
#include <QObject>
#include <QImage>
#include <QRect>
#include <QString>

#include <memory>

namespace moldra::test {

// The DSC section from the line after `start` up to `end` (the job's end
// when `end` is empty or missing).
QByteArray jobSection(const QByteArray& job, const QByteArray& start, const QByteArray& end);
// The number of "%%Page:" comments of a job.
int jobPageCount(const QByteArray& job);
// Sheet `page` (from 1) of a job, with the job's prologue, on paper of
// width x height points, as 8-bit gray.
QImage renderJobPage(const QByteArray& job, int page, int width, int height);
// The graphics alone (procedure set and each graphic's drawing, back to
// front), with page point `area.origin` placed at `at` on a white sheet of
// width x height points, clipped to `area`.
QImage renderGraphicsAlone(const GraphicList& graphics, const Rect& area, Point at, int width, int height);
// Pixels of the two pictures that differ by more than `tolerance` in gray,
// leaving out `ignore`.
int differingPixels(const QImage& a, const QImage& b, const QRect& ignore = QRect(), int tolerance = 0);
// Pixels darker than mid-gray inside `area`.
int darkPixels(const QImage& image, const QRect& area);
// Drives the print panel that comes next with real clicks and typing: the
// job goes to `file`. The wait ends with `context` when one is given.
void printToFileWhenPanelComes(const QString& file, QObject* context = nullptr);

class PrintingTest : public AppTyphraTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Letter paper without margins at scale 1: a sheet is the page.
    static void useWholePaper(DocumentTyphra& document);
    // A few shapes spread over a page: gray fills, strokes, a circle.
    static void addShapes(GraphicViewKestrin& page, int seed);
    // A document of `pages` pages of shapes, opened from its folder.
    std::shared_ptr<DocumentTyphra> documentOfPages(const QString& name, int pages);
    QByteArray readFile(const QString& path) const;
};

} // namespace moldra::test
