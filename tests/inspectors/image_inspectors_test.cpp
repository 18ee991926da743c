// The image inspectors in the inspector panel, on pictures of each kind
// imported with File > Import...: each picture selected in turn shows its
// own size, scales, link and bitmap layout, never the last picture's, and
// its title says what kind of picture it is.
#include "inspectors/inspector_panel_fixture.h"

#include "canvas/graphic_view_kestrin.h"
#include "canvas/graphic_view_selection.h"
#include "graphics/image.h"
#include "inspectors/image_inspectors.h"
#include "support/picture_files.h"

#include "platform/image_rep.h"

#include <QCheckBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <map>
#include <tuple>

namespace moldra::test {
namespace {

class ImageInspectorsTest : public InspectorPanelTest {
protected:
    QString file(const QString& name, const QByteArray& data)
    {
        const QString p = path(name);
        EXPECT_TRUE(writeFile(p, data));
        return p;
    }

    std::string text(const char* name) const
    {
        auto* field = control<QLineEdit>(name);
        return field ? field->text().toStdString() : std::string("<no ") + name + ">";
    }
};

// What the panel should show for a picture.
struct Facts {
    QString file;
    QByteArray data;
    QString inspector;
    QString title;
    QString width, height;
    // Bitmaps only: bits a pixel, bytes a row; planes, bytes a plane,
    // samples a pixel; colour space; compression; alpha.
    QString bpp, bpr, planes, bytesPerPlane, samples, space, compression;
    bool alpha = false;
};

TEST_F(ImageInspectorsTest, EachPictureSelectedShowsItsOwnFacts)
{
    const QByteArray photo = jpegPicture(JPEGKind::RGB, 24, 16, 80);
    auto jpegQuality = [&] {
        QString error;
        auto rep = readJPEGData(photo, 1, &error);
        return rep ? QString::number(double(rep->layout().compressionFactor), 'f', 6) : error;
    };
    const std::vector<Facts> pictures = {
        { "lzw.tiff", tiffPicture(TIFFKind::RGB8, 40, 30, 5), "TIFF Image Inspector", "TIFF Image", "40", "30", "24",
            "120", "1", "3600", "3", "RGB", "LZW 0.000000" },
        // libtiff's own codes: 7 is JPEG, 32773 Pack Bits.
        { "jpeg.tiff", tiffPicture(TIFFKind::RGB8, 16, 8, 7), "TIFF Image Inspector", "TIFF Image", "16", "8", "24",
            "48", "1", "384", "3", "RGB", "JPEG 0.000000" },
        { "grey.tiff", tiffPicture(TIFFKind::Gray8, 20, 10), "TIFF Image Inspector", "TIFF Image", "20", "10", "8", "20",
            "1", "200", "1", "Gray", "None 0.000000" },
        { "clear.tiff", tiffPicture(TIFFKind::RGBA8, 10, 12, 32773), "TIFF Image Inspector", "TIFF Image", "10", "12",
            "32", "40", "1", "480", "4", "RGB", "Pack Bits 0.000000", true },
        { "photo.jpg", photo, "TIFF Image Inspector", "JPEG Image", "24", "16", "24", "72", "1", "1152", "3", "RGB",
            "JPEG " + jpegQuality() },
        { "quadrants.gif", gifPicture(30, 20, true), "TIFF Image Inspector", "GIF Image", "30", "20", "32", "120", "1",
            "2400", "4", "RGB", "LZW 0.000000", true },
        { "square.eps", epsPicture(30), "Image Inspector", "EPS Image", "30", "30", {}, {}, {}, {}, {}, {}, {} },
    };
    QStringList files;
    for (const Facts& p : pictures)
        files << file(p.file, p.data);
    importThroughTheMenu(temp.path(), files, false);
    // The first picture once more, linked to its file.
    importThroughTheMenu(temp.path(), { files.front() }, true, "AlertDefaultButton");
    ASSERT_EQ(page()->graphics().size(), pictures.size() + 1);

    // Every picture in turn, by Edit > Select Next, twice round the page so
    // that each follows another kind.
    std::map<std::tuple<QString, bool>, int> seen;
    for (std::size_t step = 0; step < 2 * page()->graphics().size(); ++step) {
        choose("Edit", "Select Next");
        auto* image = dynamic_cast<Image*>(page()->selection().selectedGraphic());
        ASSERT_TRUE(image);
        const ImageRep* rep = image->image() ? image->image()->bestRepresentation() : nullptr;
        ASSERT_TRUE(rep);
        const auto facts = std::find_if(pictures.begin(), pictures.end(), [&](const Facts& p) { return p.data == rep->data(); });
        ASSERT_NE(facts, pictures.end());
        const bool linked = image->link() != nullptr;
        ++seen[{ facts->file, linked }];
        SCOPED_TRACE((facts->file + (linked ? " linked" : "")).toStdString());

        // The inspector kept from the last picture shows this one's kind:
        // the TIFF inspector never stays on a picture without a bitmap.
        ASSERT_TRUE(shown());
        if (shown()->inspectorName() == "Image Inspector")
            EXPECT_EQ(text("descriptionField"), facts->bpp.isEmpty() ? "EPS" : "Bitmap");
        else
            EXPECT_FALSE(facts->bpp.isEmpty()) << shown()->inspectorName().toStdString();
        // The panel's first button brings the picture's own inspector.
        clickButton("FirstInspectorButton");
        ASSERT_TRUE(shown());
        EXPECT_EQ(shown()->inspectorName().toStdString(), facts->inspector.toStdString());
        EXPECT_EQ(image->title().toStdString(), (linked ? "Linked " + facts->title : facts->title).toStdString());
        EXPECT_EQ(text("widthHeightForm0"), facts->width.toStdString());
        EXPECT_EQ(text("widthHeightForm1"), facts->height.toStdString());
        EXPECT_EQ(text("scaleForm0"), "100");
        EXPECT_EQ(text("scaleForm1"), "100");
        auto* link = control<QLineEdit>("linkForm");
        ASSERT_TRUE(link);
        EXPECT_EQ(link->isVisible(), linked);
        if (linked)
            EXPECT_EQ(link->text(), path(facts->file));
        if (facts->bpp.isEmpty()) {
            EXPECT_EQ(text("descriptionField"), "EPS");
            continue;
        }
        EXPECT_EQ(text("bppBprForm0"), facts->bpp.toStdString());
        EXPECT_EQ(text("bppBprForm1"), facts->bpr.toStdString());
        EXPECT_EQ(text("npBppSppForm0"), facts->planes.toStdString());
        EXPECT_EQ(text("npBppSppForm1"), facts->bytesPerPlane.toStdString());
        EXPECT_EQ(text("npBppSppForm2"), facts->samples.toStdString());
        EXPECT_EQ(text("colorSpacePop"), facts->space.toStdString());
        EXPECT_EQ(text("compressionPop"), facts->compression.toStdString());
        auto* alpha = control<QCheckBox>("hasAlphaSwitch");
        ASSERT_TRUE(alpha);
        EXPECT_EQ(alpha->isChecked(), facts->alpha);
    }
    EXPECT_EQ(seen.size(), pictures.size() + 1) << "every picture was selected";
}

} // namespace
} // namespace moldra::test
