// What the effect graphic tests share: the product's registered defaults
// over a private store, the test program's server pool for the page and the
// pictures, and helpers that make effect graphics, draw them into captured
// PostScript and read archives back.
#pragma once

#include "effects/effect_shapes.h"

#include "framework/app_kestrin.h"

#include "platform/archive_fixture_writer.h"
#include "platform/archiver.h"
#include "platform/ps_context.h"
#include "platform/unarchiver.h"

#include "support/effect_shape.h"
#include "support/private_defaults.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace moldra::test {

class EffectsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new graphic of the class (init run) with `drawRect` as its outline's
    // rectangle and its extent computed; not selected.
    template <class T>
    std::shared_ptr<T> made(const Rect& drawRect)
    {
        return effectShape<T>(drawRect);
    }

    // The graphic archived alone and read back.
    template <class T>
    static std::shared_ptr<T> roundTrip(const std::shared_ptr<T>& g)
    {
        const QByteArray data = Archiver::archivedDataWithRootObject(g);
        return std::dynamic_pointer_cast<T>(Unarchiver::unarchiveObjectWithData(data));
    }

    // The PostScript the graphic writes for print (draw with an empty
    // rectangle into a text context).
    static QByteArray printed(Graphic& g);

    // The zoom graphics read from the application.
    void setZoom(float zoom)
    {
        app->setIsLoadingDocument(true);
        app->setLoadZoom(zoom);
    }

    PrivateDefaults defaults;
    Application* previous = nullptr;
    std::unique_ptr<AppKestrin> app;
};

// How often `needle` occurs in `text`.
int occurrences(const QByteArray& text, const QByteArray& needle);

// Old layouts, written as the program wrote them then.
struct OldArchive {
    // The subclass, and the classes between it and MetaGraphic with the
    // versions recorded for them.
    std::string className = "MRectangle";
    ArchiveFixtureWriter::ClassChain between;
    int version = 420;     // the subclass's
    int metaVersion = 420; // MetaGraphic's
    std::uint16_t ty = 0;
    std::uint16_t ty2 = 0;
    int dash = 0;
    Rect bounds { 10, 10, 100, 50 };
    Rect drawRect { 0, 0, 60, 20 };
    float deltaY = 1;
    int fillDirection = 0;
    Color fillStart = Color::red();
    Color fillEnd = Color::blue();
    int copies = 4;
    float deltaX = 1;
    float xscale = 1;
    float yscale = 1;
    // What the subclasses write after MetaGraphic's part.
    std::function<void(Archiver&)> tail;
};

// An effect graphic's archive in the layout of the versions given, as the
// program wrote it then (the test-only writer).
QByteArray oldArchive(const OldArchive& o);

} // namespace moldra::test
