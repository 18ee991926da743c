// The product's defaults: its registered keys on top of the framework's
// table, the initial colours that new graphics take, and the alpha switch;
// and its controls on the pages of the preferences panel, the three expert
// pages among them.
#pragma once

#include "framework/defaults_kn.h"

#include <QPointer>

#include <array>
#include <memory>

namespace moldra {

class LineWidthView;
class Slider;
class SliderDualActing;

class DefaultsMX : public DefaultsKN {
    MOLDRA_OBJECT(DefaultsMX)
public:
    DefaultsMX();
    ~DefaultsMX() override;

    // The process's defaults object, of this class when this asks first.
    static std::shared_ptr<DefaultsKN> sharedInstance() { return sharedInstanceOf<DefaultsMX>(); }

    // The framework's keys, then the product's in their registration order;
    // a product key replaces a framework key of the same name. Every value is
    // text ("yes"/"no" for booleans) except the colours, which are archived
    // colours.
    static void loadDictionary(DefaultsDictionary& dictionary);

    // What the class does before its first use, and what the application
    // calls at start-up before anything reads a default: registers the table
    // as the registration domain of UserDefaults::standard(), then has colours
    // ignore alpha unless "AllowAlpha" reads true.
    static void registerDefaults();

    // --- The product's preference controls -----------------------------------

    void updateLaunchView() override;
    void updateDocumentView() override;
    void updateToolsView() override;
    void updatePrintingView() override;
    void updateExpert1View() override;
    void updateExpert2View() override;
    void updateExpert3View() override;

    // "RulerUnits" as the framework writes it, then every open document
    // takes the units.
    void changeUnits(Object* sender) override;
    // "Dont_Cache_Graphics", then every open document caches or stops.
    void changeDontUseCache(Object* sender) override;

    void changeStartWithLayers(Object* sender);
    // "DontFloatPanels" = not the state; every open panel but the menu's
    // floats, or stops floating, at once.
    void changeFloatPanels(Object* sender);
    void changeEmbedMoldraInEPS(Object* sender);
    void changePrintZoomed(Object* sender);
    // "JpegGamma" = the slider's value / 100.
    void changeGamma(Object* sender);
    void changeJPEGQuality(Object* sender);
    void changeUseGifs(Object* sender);
    void changeCompactHTML(Object* sender);
    void changeGroupArt(Object* sender);
    // The folder chooser for "GroupArtDirectory"; Cancel changes nothing.
    void changeGroupArtPath(Object* sender);
    void changeBlobby(Object* sender);
    void changeBrushCycles(Object* sender);
    void changeStartSmall(Object* sender);
    void changeMinWidth(Object* sender);
    void changeMaxWidth(Object* sender);
    void changeSteps(Object* sender);
    // Written as the number 1.0 or 0.0; it reads back as the switch's state.
    void changeGridInPS(Object* sender);
    void changeBGTransparency(Object* sender);
    // The factor field is enabled only for JPEG compression (tag 6).
    void changeCompression(Object* sender);
    void changeFactor(Object* sender);
    void changeBitDepth(Object* sender);
    void changeTiffHasAlpha(Object* sender);
    void changeExportAllReps(Object* sender);
    void changeDefOutline(Object* sender);
    void changeDefFill(Object* sender);
    void changeDefNeon(Object* sender);
    void changeDefShadow(Object* sender);
    void changeDefMultStart(Object* sender);
    void changeDefMultEnd(Object* sender);
    void changeDefFillStart(Object* sender);
    void changeDefFillEnd(Object* sender);
    // An empty field writes nothing.
    void changeDemoInterval(Object* sender);
    void changeCacheLinks(Object* sender);

    // The brush width pickers send changeMinWidth: and changeMaxWidth: here.
    void setMinLineView(LineWidthView* view);
    void setMaxLineView(LineWidthView* view);

protected:
    void buildPage(PreferencePage& page) override;

private:
    void addLaunchControls(PreferencePage& page);
    void addDocumentControls(PreferencePage& page);
    void addToolsControls(PreferencePage& page);
    void addPrintingControls(PreferencePage& page);
    void buildExpert1Page(PreferencePage& page);
    void buildExpert2Page(PreferencePage& page);
    void buildExpert3Page(PreferencePage& page);
    // The wells of the initial colours, in the order of their keys.
    std::array<QPointer<ColorWell>*, 8> initialColourWells();
    void configureDeltaSlider();
    void configureJpegSliders();

    QPointer<Button> layerSwitch, floatPanelsSwitch;
    QPointer<Button> embedMoldraInEPSSwitch;
    QPointer<Button> gridInPSSwitch;
    QPointer<TextField> groupArtField;
    QPointer<Button> blobSwitch, cycleSwitch, goingUpSwitch;
    QPointer<LineWidthView> minLineView, maxLineView;
    QPointer<SliderDualActing> deltaSlider;
    QPointer<Button> printZoomedSwitch;
    QPointer<SliderDualActing> jpegGammaSlider, jpegQualitySlider;
    QPointer<Matrix> gifJpegMatrix, compactHTMLMatrix;
    QPointer<NumberField> demoIntervalField;
    QPointer<Matrix> cacheLinksMatrix;
    QPointer<ColorWell> outlineWell, fillWell, neonWell, shadowWell, multipleStartWell, multipleEndWell, fillStartWell,
        fillEndWell;
    QPointer<Matrix> compMatrix;
    QPointer<NumberField> factorField;
    QPointer<Matrix> bitDepthMatrix;
    QPointer<Button> tiffHasAlphaSwitch, exportAllRepsSwitch;
    QPointer<Slider> bgTiffTransSlider;
};

} // namespace moldra
