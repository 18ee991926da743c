// The product's controls on the preference pages: what each shows and what
// each writes.
#include "product/defaults_mx.h"

#include "framework/defaults_helpers.h"
#include "framework/preference_page.h"
#include "framework/slider_dual_acting.h"
#include "inspectors/line_width_view.h"
#include "product/app_typhra.h"
#include "product/app_typhra_texts.h"

#include "platform/button.h"
#include "platform/color_well.h"
#include "platform/matrix.h"
#include "platform/number_field.h"
#include "platform/panel.h"
#include "platform/popup_button.h"
#include "platform/slider.h"
#include "platform/text_field.h"

#include <iterator>
#include <tuple>

namespace moldra {

namespace {

// One constant serves as the tag of the JPEG cell and in both tests that enable the factor field,
// so the three cannot drift apart.
constexpr int jpegCompression = 6;

// The eight initial colours, in the order of their wells.
struct InitialColour {
    // The default that updateExpert2View reads to fill the well. The row's write handler spells
    // the key again, so the two must match.
    const char* key;
    const char* label;
    // Passed to addColorWell as the control's name; it repeats the name of the member that holds
    // the well.
    const char* outlet;
    // Must be a name registered in the class's action table, with its colon.
    const char* action;
};
// Row i belongs to entry i of initialColourWells: buildExpert2Page stores the new well there, and
// updateExpert2View fills it from the same row's key. Both loops run over the rows, so a ninth row
// needs a ninth entry in that array.
constexpr InitialColour initialColours[] = {
    { "InitialOutlineColor", "Outline:", "outlineWell", "changeDefOutline:" },
    { "InitialFillColor", "Fill:", "fillWell", "changeDefFill:" },
    { "InitialNeonColor", "Neon:", "neonWell", "changeDefNeon:" },
    { "InitialShadowColor", "Shadow:", "shadowWell", "changeDefShadow:" },
    { "InitialMultipleStartColor", "Multiple copies, first:", "multipleStartWell", "changeDefMultStart:" },
    { "InitialMultipleEndColor", "Multiple copies, last:", "multipleEndWell", "changeDefMultEnd:" },
    { "InitialFillStartColor", "Graded fill, start:", "fillStartWell", "changeDefFillStart:" },
    { "InitialFillEndColor", "Graded fill, end:", "fillEndWell", "changeDefFillEnd:" },
};

// A sender that is null or not a colour well writes nothing, so the stored colour stays.
void writeWellColour(Object* sender, const char* key)
{
    if (auto* well = dynamic_cast<ColorWell*>(sender))
        KNWriteDefaultColorValue(QString::fromLatin1(key), well->color());
}

// The matrix is null as long as its page has not been built; the call then does nothing.
void selectTag(Matrix* matrix, int tag)
{
    if (matrix)
        matrix->selectCellWithTag(tag);
}

// The field takes what its default is held to when read.
void boundByItsDefault(NumberField* field, const char* key)
{
    // A key without a registered range leaves the field's own limits alone. For DemoTimeInterval
    // the field gets 0 and 86400.
    if (const std::optional<DefaultRange> range = defaultRange(QString::fromLatin1(key))) {
        field->setMinimum(range->least);
        field->setMaximum(range->most);
    }
}

} // namespace

// --- Building -----------------------------------------------------------------------

void DefaultsMX::buildPage(PreferencePage& page)
{
    // The framework builds its part first, so the product's controls are added after it. A page
    // number without a case keeps just what the framework made.
    DefaultsKN::buildPage(page);
    switch (page.number()) {
    case LaunchPage: addLaunchControls(page); break;
    case DocumentPage: addDocumentControls(page); break;
    case ToolsPage: addToolsControls(page); break;
    case PrintingPage: addPrintingControls(page); break;
    case Expert1Page: buildExpert1Page(page); break;
    case Expert2Page: buildExpert2Page(page); break;
    case Expert3Page: buildExpert3Page(page); break;
    default: break;
    }
}

void DefaultsMX::addLaunchControls(PreferencePage& page)
{
    // The members are QPointers: null until the page is built, and null again once the control is
    // deleted. That is what the null checks in the update methods are for.
    layerSwitch = page.addSwitch(QStringLiteral("Show the Layers panel"), "layerSwitch", this,
        "changeStartWithLayers:");
    page.addSection(QStringLiteral("Panels"));
    floatPanelsSwitch = page.addSwitch(QStringLiteral("Panels float above the documents"), "floatPanelsSwitch", this,
        "changeFloatPanels:");
}

void DefaultsMX::addDocumentControls(PreferencePage& page)
{
    embedMoldraInEPSSwitch = page.addSwitch(QStringLiteral("EPS files carry the Moldra graphics inside"),
        "embedMoldraInEPSSwitch", this, "changeEmbedMoldraInEPS:");
}

void DefaultsMX::addToolsControls(PreferencePage& page)
{
    gridInPSSwitch = page.addSwitch(QStringLiteral("The PostScript window shows a grid"), "gridInPSSwitch", this,
        "changeGridInPS:");
    // The field sends changeGroupArt: and the button beside it changeGroupArtPath:. Both end by
    // writing the field's text to the same default.
    groupArtField = page.addFolderField(QStringLiteral("Art folder:"), "groupArtField", "changeGroupArt:",
        "groupArtButton", "changeGroupArtPath:", this);

    page.addSection(QStringLiteral("Brush"));
    blobSwitch = page.addSwitch(QStringLiteral("Blobby strokes"), "blobSwitch", this, "changeBlobby:");
    cycleSwitch = page.addSwitch(QStringLiteral("Width cycles between its limits"), "cycleSwitch", this,
        "changeBrushCycles:");
    goingUpSwitch = page.addSwitch(QStringLiteral("Strokes start small"), "goingUpSwitch", this,
        "changeStartSmall:");
    // Each row carries its own setter, which stores the view in the right member and also gives it
    // its action, so the loop needs no branch for smallest or largest.
    for (auto [label, name, setter] : { std::tuple { "Smallest width:", "minLineView", &DefaultsMX::setMinLineView },
             std::tuple { "Largest width:", "maxLineView", &DefaultsMX::setMaxLineView } }) {
        auto* view = new LineWidthView(&page);
        view->setObjectName(QString::fromLatin1(name));
        view->setFixedSize(200, 20);
        page.addRow(QString::fromLatin1(label), view);
        (this->*setter)(view);
    }
    // The slider gets no action or limits here; configureDeltaSlider supplies them when the page
    // is loaded.
    deltaSlider = page.addFineSlider(QStringLiteral("Width step:"), "deltaSlider");
}

void DefaultsMX::addPrintingControls(PreferencePage& page)
{
    printZoomedSwitch = page.addSwitch(QStringLiteral("A zoomed page prints only what shows"), "printZoomedSwitch",
        this, "changePrintZoomed:");
    page.addSection(QStringLiteral("Images and the web"));
    // Both sliders are left without action and limits until configureJpegSliders runs from
    // updatePrintingView.
    jpegGammaSlider = page.addFineSlider(QStringLiteral("Import gamma (%):"), "jpegGammaSlider");
    jpegQualitySlider = page.addFineSlider(QStringLiteral("JPEG quality:"), "jpegQualitySlider");
    // The tags double as a truth value: tag 1, GIF, is stored as useGifs true and tag 0, JPEG, as
    // false. The HTML matrix below follows the same scheme, and tagOneIsSelected relies on it.
    gifJpegMatrix = page.addRadioMatrix(QStringLiteral("Web images:"), "gifJpegMatrix", { { 0, "JPEG" }, { 1, "GIF" } },
        this, "changeUseGifs:");
    compactHTMLMatrix = page.addRadioMatrix(QStringLiteral("HTML:"), "compactHTMLMatrix",
        { { 0, "Readable" }, { 1, "Compact" } }, this, "changeCompactHTML:");
}

void DefaultsMX::buildExpert1Page(PreferencePage& page)
{
    page.addSection(QStringLiteral("Slide shows"));
    demoIntervalField = page.addNumberField(QStringLiteral("Seconds per page:"), "demoIntervalField", this,
        "changeDemoInterval:");
    demoIntervalField->setAcceptsIntegersOnly(true);
    // Goes with the hasValue test in changeDemoInterval: the field may be left empty, and the
    // stored interval then stays as it was.
    demoIntervalField->setAllowsEmpty(true);
    boundByItsDefault(demoIntervalField, "DemoTimeInterval");
    page.addSection(QStringLiteral("Linked files"));
    // Tag 1 stands for copying, the same sense as CopyLinkLocally, so the setting needs no
    // inversion on its way in or out.
    cacheLinksMatrix = page.addRadioMatrix(QStringLiteral("Dropped links:"), "cacheLinksMatrix",
        { { 0, "Refer to the file" }, { 1, "Copy into the document" } }, this, "changeCacheLinks:");
}

void DefaultsMX::buildExpert2Page(PreferencePage& page)
{
    page.addSection(QStringLiteral("Colors of new graphics"));
    // The array holds addresses of the members, so the assignment in the loop sets the members
    // themselves even though the array is a const local.
    const auto wells = initialColourWells();
    for (std::size_t i = 0; i < std::size(initialColours); ++i)
        *wells[i] = page.addColorWell(QString::fromUtf8(initialColours[i].label), initialColours[i].outlet, this,
            initialColours[i].action);
}

void DefaultsMX::buildExpert3Page(PreferencePage& page)
{
    page.addSection(QStringLiteral("TIFF export"));
    // The tags are the compression numbers of the TIFF format and are stored as they stand, so
    // renumbering a cell would change what saved settings mean.
    compMatrix = page.addRadioMatrix(QStringLiteral("Compression:"), "compMatrix",
        { { 1, "None" }, { 5, "LZW" }, { 32773, "PackBits" }, { jpegCompression, "JPEG" } }, this,
        "changeCompression:");
    // Whether the field is enabled is not decided here: updateExpert3View sets it on loading and
    // changeCompression on each new choice.
    factorField = page.addNumberField(QStringLiteral("JPEG factor:"), "factorField", this, "changeFactor:");
    boundByItsDefault(factorField, "TIFFCompressionFactor");
    // The chosen tag itself becomes the TIFFBitDepth value, so an altered tag would no longer
    // match settings already saved.
    bitDepthMatrix = page.addRadioMatrix(QStringLiteral("Depth:"), "bitDepthMatrix",
        { { 0, "Screen" }, { 520, "24-bit color" } }, this, "changeBitDepth:");
    tiffHasAlphaSwitch = page.addSwitch(QStringLiteral("Keep transparency (alpha)"), "tiffHasAlphaSwitch", this,
        "changeTiffHasAlpha:");
    exportAllRepsSwitch = page.addSwitch(QStringLiteral("Export every representation"), "exportAllRepsSwitch", this,
        "changeExportAllReps:");
    page.addSection(QStringLiteral("Template images"));
    // Built by hand, so name, size and action are set here; unlike the fine sliders it needs no
    // later configuring step before its value is loaded.
    auto* slider = new Slider(&page);
    slider->setObjectName(QStringLiteral("bgTiffTransSlider"));
    slider->setFixedSize(160, 18);
    slider->setTargetAndAction(this, "changeBGTransparency:");
    page.addRow(QStringLiteral("Dissolve:"), slider);
    bgTiffTransSlider = slider;
}

std::array<QPointer<ColorWell>*, 8> DefaultsMX::initialColourWells()
{
    // Addresses of this object's members, valid only while it lives. The order has to follow the
    // rows of initialColours, so that each member holds the well its name says.
    return { &outlineWell, &fillWell, &neonWell, &shadowWell, &multipleStartWell, &multipleEndWell, &fillStartWell,
        &fillEndWell };
}

// Accepts null, which just clears the member. A real view is also made to report to this object,
// so callers need not wire it themselves.
void DefaultsMX::setMinLineView(LineWidthView* view)
{
    minLineView = view;
    if (view)
        view->setTargetAndAction(this, "changeMinWidth:");
}

// The counterpart for the upper limit; the view sends changeMaxWidth:, which writes BrushMaxWidth.
void DefaultsMX::setMaxLineView(LineWidthView* view)
{
    maxLineView = view;
    if (view)
        view->setTargetAndAction(this, "changeMaxWidth:");
}

// Runs on each updateToolsView, not once, so action, limits and steps are set again every time the
// page is loaded. Without the slider it does nothing.
void DefaultsMX::configureDeltaSlider()
{
    if (!deltaSlider)
        return;
    deltaSlider->finalInit();
    deltaSlider->setUpTargetAction(this, "changeSteps:");
    // Of the two limits only the upper one gives way: the slider spans 0 to 3, a step above 3 may
    // still be chosen, and one below 0 may not.
    deltaSlider->setMaxAllowHigherMinAllowLower(3.0f, true, 0.0f, false);
    deltaSlider->setAltStepWholeDefault(0.1f, false, 1.0f);
    deltaSlider->setFormatLeftRight(false, 1, 3);
}

// Each slider is checked on its own, so one of them missing does not keep the other from being set
// up.
void DefaultsMX::configureJpegSliders()
{
    if (jpegGammaSlider) {
        jpegGammaSlider->finalInit();
        jpegGammaSlider->setUpTargetAction(this, "changeGamma:");
        // The slider works in percent while the default holds the plain factor: the span of 5 to
        // 300 stands for a gamma of 0.05 to 3.0. Only the upper end may be exceeded.
        jpegGammaSlider->setMaxAllowHigherMinAllowLower(300, true, 5, false);
        // The slider's default of 100 percent is a gamma of 1.0.
        jpegGammaSlider->setAltStepWholeDefault(5, true, 100);
    }
    if (jpegQualitySlider) {
        jpegQualitySlider->finalInit();
        jpegQualitySlider->setUpTargetAction(this, "changeJPEGQuality:");
        // Both ends are firm here and equal the range registered for JPEG_Compression.
        jpegQualitySlider->setMaxAllowHigherMinAllowLower(100, false, 20, false);
        jpegQualitySlider->setAltStepWholeDefault(5, true, 75);
    }
}

// --- Loading the controls -----------------------------------------------------------

void DefaultsMX::updateLaunchView()
{
    DefaultsKN::updateLaunchView();
    showBoolDefault(layerSwitch, "LoadLayersPanelOnLaunch");
    // The default says "don't" and the switch says "do", so the value is turned round:
    // DontFloatPanels true shows the switch off. changeFloatPanels turns it back when writing.
    if (floatPanelsSwitch)
        floatPanelsSwitch->setState(KNGetDefaultBoolValue(QStringLiteral("DontFloatPanels")) ? 0 : 1);
}

void DefaultsMX::updateDocumentView()
{
    DefaultsKN::updateDocumentView();
    showBoolDefault(embedMoldraInEPSSwitch, "EmbedMoldraObjectsInEPS");
}

void DefaultsMX::updateToolsView()
{
    // The limits have to be in place before BrushDelta is put into the slider at the end of this
    // method.
    configureDeltaSlider();
    DefaultsKN::updateToolsView();
    showBoolDefault(gridInPSSwitch, "GridShownInUserPS");
    if (groupArtField)
        groupArtField->setStringValue(KNGetDefaultStringValue(QStringLiteral("GroupArtDirectory")));
    showBoolDefault(blobSwitch, "BrushIsBlobby");
    showBoolDefault(cycleSwitch, "BrushCycles");
    showBoolDefault(goingUpSwitch, "BrushStartsSmall");
    // The two line views and the step slider show the stored numbers unscaled, unlike the gamma
    // slider on the printing page.
    if (minLineView)
        minLineView->setFloatValue(KNGetDefaultFloatValue(QStringLiteral("BrushMinWidth")));
    if (maxLineView)
        maxLineView->setFloatValue(KNGetDefaultFloatValue(QStringLiteral("BrushMaxWidth")));
    if (deltaSlider)
        deltaSlider->setFloatValue(KNGetDefaultFloatValue(QStringLiteral("BrushDelta")));
}

void DefaultsMX::updatePrintingView()
{
    // Sets limits and actions before the two values are loaded below.
    configureJpegSliders();
    DefaultsKN::updatePrintingView();
    showBoolDefault(printZoomedSwitch, "PrintVisibleWhenZoomed");
    // Stored as a factor and shown in percent: 1.8 appears as 180. changeGamma divides by 100
    // again, and the two have to stay each other's inverse.
    if (jpegGammaSlider)
        jpegGammaSlider->setFloatValue(KNGetDefaultFloatValue(QStringLiteral("JpegGamma")) * 100);
    if (jpegQualitySlider)
        jpegQualitySlider->setIntValue(KNGetDefaultIntValue(QStringLiteral("JPEG_Compression")));
    // Converts the boolean into the tag of the cell to select: true picks cell 1, GIF.
    selectTag(gifJpegMatrix, KNGetDefaultBoolValue(QStringLiteral("useGifs")) ? 1 : 0);
    selectTag(compactHTMLMatrix, KNGetDefaultBoolValue(QStringLiteral("HTMLCompactOutput")) ? 1 : 0);
}

void DefaultsMX::updateExpert1View()
{
    // Expert pages are filled without a call to the base class, here and in the next two methods.
    if (demoIntervalField)
        demoIntervalField->setIntValue(KNGetDefaultIntValue(QStringLiteral("DemoTimeInterval")));
    selectTag(cacheLinksMatrix, KNGetDefaultBoolValue(QStringLiteral("CopyLinkLocally")) ? 1 : 0);
}

void DefaultsMX::updateExpert2View()
{
    const auto wells = initialColourWells();
    // A well that does not exist is skipped and the rest are still filled.
    for (std::size_t i = 0; i < std::size(initialColours); ++i)
        if (ColorWell* well = *wells[i])
            well->setColor(KNGetDefaultColorValue(QString::fromLatin1(initialColours[i].key)));
}

void DefaultsMX::updateExpert3View()
{
    // Read once and used twice, so the selected cell and the state of the factor field come from
    // the same value. A stored 5, LZW, disables the field and a stored 6 enables it.
    const int compression = KNGetDefaultIntValue(QStringLiteral("TIFFCompressionMethod"));
    selectTag(compMatrix, compression);
    if (factorField) {
        factorField->setFloatValue(KNGetDefaultFloatValue(QStringLiteral("TIFFCompressionFactor")));
        factorField->setEnabled(compression == jpegCompression);
    }
    selectTag(bitDepthMatrix, KNGetDefaultIntValue(QStringLiteral("TIFFBitDepth")));
    showBoolDefault(tiffHasAlphaSwitch, "TIFFHasAlpha");
    showBoolDefault(exportAllRepsSwitch, "TIFFExportAllReps");
    if (bgTiffTransSlider)
        bgTiffTransSlider->setDoubleValue(KNGetDefaultFloatValue(QStringLiteral("TIFFLockedPercent")));
}

// --- Writing the settings -----------------------------------------------------------

void DefaultsMX::changeUnits(Object* sender)
{
    // The framework writes the setting first; the documents are then given the value read back
    // from the defaults, not the sender's state. Without a running AppTyphra only the default
    // changes.
    DefaultsKN::changeUnits(sender);
    if (AppTyphra* app = AppTyphra::shared())
        app->updateUnits(KNGetDefaultIntValue(QStringLiteral("RulerUnits")));
}

void DefaultsMX::changeDontUseCache(Object* sender)
{
    DefaultsKN::changeDontUseCache(sender);
    // The switch means "do not cache", so its state is inverted: switched on, the documents are
    // told false and stop caching.
    if (AppTyphra* app = AppTyphra::shared())
        app->updateUseCache(!switchIsOn(sender));
}

// These one-line handlers store the sender's state under the key that the matching update method
// reads. The key is spelled in both places, so a change to one needs the other.
void DefaultsMX::changeStartWithLayers(Object* sender) { writeSwitchDefault(sender, "LoadLayersPanelOnLaunch"); }
void DefaultsMX::changeEmbedMoldraInEPS(Object* sender) { writeSwitchDefault(sender, "EmbedMoldraObjectsInEPS"); }
void DefaultsMX::changePrintZoomed(Object* sender) { writeSwitchDefault(sender, "PrintVisibleWhenZoomed"); }
void DefaultsMX::changeBlobby(Object* sender) { writeSwitchDefault(sender, "BrushIsBlobby"); }
void DefaultsMX::changeBrushCycles(Object* sender) { writeSwitchDefault(sender, "BrushCycles"); }
void DefaultsMX::changeStartSmall(Object* sender) { writeSwitchDefault(sender, "BrushStartsSmall"); }
void DefaultsMX::changeTiffHasAlpha(Object* sender) { writeSwitchDefault(sender, "TIFFHasAlpha"); }
void DefaultsMX::changeExportAllReps(Object* sender) { writeSwitchDefault(sender, "TIFFExportAllReps"); }

void DefaultsMX::changeFloatPanels(Object* sender)
{
    const bool floating = switchIsOn(sender);
    // Written before the application is looked up, so the setting is kept even when there are no
    // windows to change. Switch on gives DontFloatPanels false and floating panels.
    KNWriteDefaultBoolValue(QStringLiteral("DontFloatPanels"), !floating);
    AppTyphra* app = AppTyphra::shared();
    if (!app)
        return;
    // The cast passes over windows that are not panels, so document windows keep their level.
    for (Window* window : app->windows())
        if (auto* panel = dynamic_cast<Panel*>(window); panel && window != app->mainMenuWindow())
            panel->setFloatingPanel(floating);
}

void DefaultsMX::changeGamma(Object* sender)
{
    // Back from percent to factor: 220 is stored as 2.2. floatValue makes this a floating-point
    // division, so the fraction survives.
    if (auto* slider = dynamic_cast<Slider*>(sender))
        KNWriteDefaultFloatValue(QStringLiteral("JpegGamma"), slider->floatValue() / 100);
}

void DefaultsMX::changeJPEGQuality(Object* sender)
{
    // Stored as a whole number, the form in which updatePrintingView reads it.
    if (auto* slider = dynamic_cast<Slider*>(sender))
        KNWriteDefaultIntValue(QStringLiteral("JPEG_Compression"), slider->intValue());
}

void DefaultsMX::changeUseGifs(Object* sender)
{
    // Tag 1 is the GIF cell, so the test gives the boolean directly.
    KNWriteDefaultBoolValue(QStringLiteral("useGifs"), tagOneIsSelected(sender));
}

void DefaultsMX::changeCompactHTML(Object* sender)
{
    KNWriteDefaultBoolValue(QStringLiteral("HTMLCompactOutput"), tagOneIsSelected(sender));
}

void DefaultsMX::changeCacheLinks(Object*)
{
    // Reads the member matrix rather than the sender, so the result does not depend on who sends
    // the action.
    KNWriteDefaultBoolValue(QStringLiteral("CopyLinkLocally"), tagOneIsSelected(cacheLinksMatrix));
}

void DefaultsMX::changeGroupArt(Object*)
{
    // Takes the text from the field whoever the sender is; without a field the stored folder
    // stays.
    if (groupArtField)
        KNWriteDefaultStringValue(QStringLiteral("GroupArtDirectory"), groupArtField->stringValue());
}

// The chooser puts the folder into the field, and the default is then written from the field, so
// the two show the same path. The default is written only when chooseFolderInto answers true.
void DefaultsMX::changeGroupArtPath(Object*)
{
    // An empty field starts the chooser in the group art folder the art
    // menu lists.
    if (chooseFolderInto(groupArtField, appTexts::moldra("Our Art Directory"), AppTyphra::localDirectory()))
        KNWriteDefaultStringValue(QStringLiteral("GroupArtDirectory"), groupArtField->stringValue());
}

void DefaultsMX::changeMinWidth(Object* sender)
{
    // Any other kind of sender is ignored; setMinLineView is what makes the line view send this
    // action.
    if (auto* view = dynamic_cast<LineWidthView*>(sender))
        KNWriteDefaultFloatValue(QStringLiteral("BrushMinWidth"), view->floatValue());
}

void DefaultsMX::changeMaxWidth(Object* sender)
{
    if (auto* view = dynamic_cast<LineWidthView*>(sender))
        KNWriteDefaultFloatValue(QStringLiteral("BrushMaxWidth"), view->floatValue());
}

void DefaultsMX::changeSteps(Object* sender)
{
    // The step is stored as a fraction, since the slider can move by tenths.
    if (auto* slider = dynamic_cast<Slider*>(sender))
        KNWriteDefaultFloatValue(QStringLiteral("BrushDelta"), slider->floatValue());
}

void DefaultsMX::changeGridInPS(Object* sender)
{
    // Stored as a number although the key is registered as "yes". updateToolsView reads it as a
    // boolean, so 1.0 has to count as on and 0.0 as off.
    KNWriteDefaultFloatValue(QStringLiteral("GridShownInUserPS"), switchIsOn(sender) ? 1.0f : 0.0f);
}

void DefaultsMX::changeBGTransparency(Object* sender)
{
    // Stored just as the slider gives it; updateExpert3View puts it back without scaling.
    if (auto* slider = dynamic_cast<Slider*>(sender))
        KNWriteDefaultFloatValue(QStringLiteral("TIFFLockedPercent"), slider->floatValue());
}

void DefaultsMX::changeCompression(Object* sender)
{
    auto* matrix = dynamic_cast<Matrix*>(sender);
    // A negative tag is taken as no choice, and the stored method then stays.
    if (!matrix || matrix->selectedTag() < 0)
        return;
    KNWriteDefaultIntValue(QStringLiteral("TIFFCompressionMethod"), matrix->selectedTag());
    // Keeps the field in step at once, by the same test that updateExpert3View makes on loading:
    // choosing PackBits disables it, choosing JPEG enables it.
    if (factorField)
        factorField->setEnabled(matrix->selectedTag() == jpegCompression);
}

void DefaultsMX::changeFactor(Object*)
{
    // An empty field has no value to store, so the earlier factor is kept instead of being
    // replaced by a number nobody entered.
    if (factorField && factorField->hasValue())
        KNWriteDefaultFloatValue(QStringLiteral("TIFFCompressionFactor"), factorField->floatValue());
}

void DefaultsMX::changeBitDepth(Object* sender)
{
    auto* matrix = dynamic_cast<Matrix*>(sender);
    // The test is >= 0 and not > 0 because tag 0, "Screen", is a real choice that has to be
    // stored.
    if (matrix && matrix->selectedTag() >= 0)
        KNWriteDefaultIntValue(QStringLiteral("TIFFBitDepth"), matrix->selectedTag());
}

// Each of these eight handlers writes one key of the initialColours table. The key must be that of
// the row naming the handler, or a well would show one setting and change another.
void DefaultsMX::changeDefOutline(Object* sender) { writeWellColour(sender, "InitialOutlineColor"); }
void DefaultsMX::changeDefFill(Object* sender) { writeWellColour(sender, "InitialFillColor"); }
void DefaultsMX::changeDefNeon(Object* sender) { writeWellColour(sender, "InitialNeonColor"); }
void DefaultsMX::changeDefShadow(Object* sender) { writeWellColour(sender, "InitialShadowColor"); }
void DefaultsMX::changeDefMultStart(Object* sender) { writeWellColour(sender, "InitialMultipleStartColor"); }
void DefaultsMX::changeDefMultEnd(Object* sender) { writeWellColour(sender, "InitialMultipleEndColor"); }
void DefaultsMX::changeDefFillStart(Object* sender) { writeWellColour(sender, "InitialFillStartColor"); }
void DefaultsMX::changeDefFillEnd(Object* sender) { writeWellColour(sender, "InitialFillEndColor"); }

void DefaultsMX::changeDemoInterval(Object*)
{
    // Tests for a value, not for a number above zero: a 0 in the field is stored, while an empty
    // field leaves the interval alone.
    if (demoIntervalField && demoIntervalField->hasValue())
        KNWriteDefaultIntValue(QStringLiteral("DemoTimeInterval"), demoIntervalField->intValue());
}

} // namespace moldra
