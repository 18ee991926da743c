// What the tests of the PostScript windows share: the product application
// with the windows reached from Tools ▸ PostScript Window..., a screen wide
// enough for the source windows' cascade, code typed or set, the windows'
// buttons clicked, and waiting for a run to end.
#pragma once

#include "product/app_fixture.h"

#include "product/ps_text.h"
#include "product/user_code_server.h"
#include "product/yap_control.h"
#include "product/yap_document.h"
#include "product/yap_output.h"

#include <QImage>
#include <QString>

#include <memory>

namespace moldra::test {

class YapTest : public AppTyphraTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Tools ▸ PostScript Window... chosen from the main menu of the key
    // window: the output window and a new source window, which it answers.
    std::shared_ptr<YapDocument> openCodeWindow();
    YapControl* control() const { return YapControl::new_(); }
    YapOutput* output() const { return control()->outputView(); }
    QString outputTitle() const;

    // The code put in as a whole (the program's own), or typed a key at a
    // time into the text.
    static void setCode(YapDocument& document, const QString& code);
    static void typeCode(YapDocument& document, const QString& code);
    // A real click on the named button of the source window or the output
    // window.
    static void click(YapDocument& document, const char* button);
    void clickOutput(const char* button);
    // Clicks the run button and waits for the run to end; answers the
    // output window's title then.
    QString run(YapDocument& document, const char* button = "ExecuteButton");
    static bool waitForRunEnd(int milliseconds = 60000);

    // The colour of the output picture at a point of the view (y up).
    QRgb pixelAt(double x, double y) const;
};

} // namespace moldra::test
