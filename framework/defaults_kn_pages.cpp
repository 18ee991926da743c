// The framework's preference pages: their controls, how each is loaded from
// the defaults, and what each writes back.
#include "framework/defaults_kn.h"

#include "framework/app_kestrin.h"
#include "framework/build_variant.h"
#include "framework/defaults_helpers.h"
#include "framework/preference_page.h"
#include "graphics/graphic.h"

#include "platform/alert.h"
#include "platform/button.h"
#include "platform/color_panel.h"
#include "platform/color_well.h"
#include "platform/file_panels.h"
#include "platform/matrix.h"
#include "platform/number_field.h"
#include "platform/popup_button.h"
#include "platform/string_table.h"
#include "platform/text_field.h"

#include <QFileInfo>

namespace moldra {

// --- Building the pages -----------------------------------------------------------

void DefaultsKN::buildPage(PreferencePage& page)
{
    // The controls made here are kept in outlets that the update methods and several change
    // methods read later; an outlet stays null until its page is built. Pages 5 to 7 match no case
    // and get nothing from this class.
    switch (page.number()) {
    case LaunchPage: buildLaunchPage(page); break;
    case DocumentPage: buildDocumentPage(page); break;
    case ObjectPage: buildObjectPage(page); break;
    case ToolsPage: buildToolsPage(page); break;
    case PrintingPage: buildPrintingPage(page); break;
    default: break;
    }
}

// On Windows activateOnLaunchSwitch is left null, which is why updateLaunchView tests it before
// setting its state.
void DefaultsKN::buildLaunchPage(PreferencePage& page)
{
    page.addSection(QStringLiteral("At launch"));
    // The Windows build always starts working at launch: no switch for it.
    if (!buildVariant().isWindows())
        activateOnLaunchSwitch = page.addSwitch(QStringLiteral("Start working as soon as the program is launched"),
            "activateOnLaunchSwitch", this, "changeActivateOnLaunch:");
    newDocSwitch = page.addSwitch(QStringLiteral("Open an untitled document"), "newDocSwitch", this,
        "changeStartWithDoc:");
    inspectorSwitch = page.addSwitch(QStringLiteral("Show the Inspector"), "inspectorSwitch", this,
        "changeStartWithInspector:");
    colorPanelSwitch = page.addSwitch(QStringLiteral("Show the Colors panel"), "colorPanelSwitch", this,
        "changeStartWithColorPanel:");
    patternSwitch = page.addSwitch(QStringLiteral("Show the Patterns palette"), "patternSwitch", this,
        "changeStartWithPattern:");
}

void DefaultsKN::buildDocumentPage(PreferencePage& page)
{
    page.addSection(QStringLiteral("Pages"));
    // The order of these titles is part of the stored format: RulerUnits holds the index of the
    // chosen item, so 2 means Points. Reordering them would change the meaning of settings already
    // saved, and a fifth title would also need a wider range check in changeUnits.
    metricPopUp = page.addPopUp(QStringLiteral("Ruler units:"), "metricPopUp",
        { "Inches", "Centimeters", "Points", "Picas" }, this, "changeUnits:");
    startWithRulersSwitch = page.addSwitch(QStringLiteral("New windows show their rulers"), "startWithRulersSwitch",
        this, "changeStartWithRulers:");
    // The outlet's name says show, but the switch follows its title: on goes with
    // DontDrawPageBorder being true, and neither updateDocumentView nor changeHideBorder inverts
    // the value.
    showPageBorderSwitch = page.addSwitch(QStringLiteral("Hide the page border"), "showPageBorderSwitch", this,
        "changeHideBorder:");
    borderColorWell = page.addColorWell(QStringLiteral("Page border color:"), "borderColorWell", this,
        "changeBorderColor:");
    undoLevelsField = page.addNumberField(QStringLiteral("Undo levels:"), "undoLevelsField", this,
        "changeUndoLevels:");
    // changeUndoLevels reads the field as an int, so fractions are refused here. The upper limit
    // is looked up under UndoLevels and dereferenced at once, so that key must keep its range
    // entry. The lower limit of 1 is applied in changeUndoLevels.
    undoLevelsField->setAcceptsIntegersOnly(true);
    undoLevelsField->setMaximum(defaultRange(QStringLiteral("UndoLevels"))->most);

    page.addSection(QStringLiteral("Saving"));
    backUpSwitch = page.addSwitch(QStringLiteral("Keep the previous version as a backup"), "backUpSwitch", this,
        "changeSaveBackUp:");
    // The field and its button have separate actions: edited text goes to changeDefaultSave, while
    // the button opens the folder chooser through changeDefaultSavePath. Both store the result
    // under DefaultSavePath.
    saveDocsField = page.addFolderField(QStringLiteral("Documents folder:"), "saveDocsField", "changeDefaultSave:",
        "saveDocsButton", "changeDefaultSavePath:", this);
    xPlatformSwitch = page.addSwitch(QStringLiteral("Rebuild the PostScript of patterns read from files"),
        "xPlatformSwitch", this, "changeXPlatform:");
}

void DefaultsKN::buildObjectPage(PreferencePage& page)
{
    page.addSection(QStringLiteral("Selection"));
    // setKnobSizeField both stores the outlet and sets the number format, so knobSizeField is not
    // assigned here as the other outlets are.
    setKnobSizeField(page.addNumberField(QStringLiteral("Knob size:"), "knobSizeField", this, "changeHandleSize:"));
    selectionHandleWell = page.addColorWell(QStringLiteral("Knob color:"), "selectionHandleWell", this,
        "changeHandleSelColor:");
    showCenterMarksSwitch = page.addSwitch(QStringLiteral("Selected graphics show their center"),
        "showCenterMarksSwitch", this, "changeDrawCenterMarks:");

    page.addSection(QStringLiteral("Graphics"));
    lineWidthField = page.addNumberField(QStringLiteral("Line width of new graphics:"), "lineWidthField", this,
        "changeDefaultLineWidth:");
    // Only the upper limit is set on the field; changeDefaultLineWidth keeps the width from going
    // below 0.
    lineWidthField->setMaximum(defaultRange(QStringLiteral("LineWidth"))->most);
    lockDrawsMinimumSwitch = page.addSwitch(QStringLiteral("Locked graphics draw in outline"),
        "lockDrawsMinimumSwitch", this, "changeDrawLockedOutlines:");
    extraPreciseSwitch = page.addSwitch(QStringLiteral("Extra precise (quarter-point nudges, exact bounds)"),
        "extraPreciseSwitch", this, "changeExtraPrecise:");
    dontUseCacheSwitch = page.addSwitch(QStringLiteral("Don't cache groups and effects"), "dontUseCacheSwitch",
        this, "changeDontUseCache:");
}

void DefaultsKN::buildToolsPage(PreferencePage& page)
{
    page.addSection(QStringLiteral("Panels"));
    inspectorFollowsSwitch = page.addSwitch(QStringLiteral("The Inspector follows the active document"),
        "inspectorFollowsSwitch", this, "changeInspectorFollows:");
    toolsFollowSwitch = page.addSwitch(QStringLiteral("The tools follow the active document"), "toolsFollowSwitch",
        this, "changeToolsFollow:");
}

void DefaultsKN::buildPrintingPage(PreferencePage& page)
{
    page.addSection(QStringLiteral("Printing"));
    allowAlphaSwitch = page.addSwitch(QStringLiteral("Transparent (alpha) colors"), "allowAlphaSwitch", this,
        "changeShowAlpha:");
    printFileNameSwitch = page.addSwitch(QStringLiteral("Print the file name and date on each sheet"),
        "printFileNameSwitch", this, "changePrintFileName:");
    // The tags carry the setting: 0 stands for UseScreenFonts false and 1 for true.
    // updatePrintingView and changeUseScreenFonts both depend on these two numbers.
    useScreenFontsMatrix = page.addRadioMatrix(QStringLiteral("Fonts:"), "useScreenFontsMatrix",
        { { 0, "Printer fonts" }, { 1, "Screen fonts" } }, this, "changeUseScreenFonts:");
}

// The outlet is replaced even when the field is null; updateObjectView and changeHandleSize then
// skip the knob size field.
void DefaultsKN::setKnobSizeField(NumberField* field)
{
    knobSizeField = field;
    if (!field)
        return;
    // Three digits before the decimal point and none after it, in step with the maximum of 999.
    // The smallest size, 5, is enforced in changeHandleSize.
    field->setFloatingPointFormat(true, 3, 0);
    field->setMaximum(999);
    // An empty field is taken, and changes nothing.
    field->setAllowsEmpty(true);
}

// --- Loading the controls -----------------------------------------------------------

void DefaultsKN::updateLaunchView()
{
    showBoolDefault(colorPanelSwitch, "StartWithColorPanel");
    showBoolDefault(inspectorSwitch, "StartWithInspector");
    showBoolDefault(newDocSwitch, "StartWithDoc");
    // The Windows build opens an untitled document at every launch.
    if (newDocSwitch && buildVariant().isWindows()) {
        // This must follow the loading of StartWithDoc above, because it replaces the state shown
        // from the stored value.
        newDocSwitch->setState(1);
        newDocSwitch->setEnabled(false);
    }
    // The setting is the opposite of the switch: DontActivate true shows as off, false as on.
    // changeActivateOnLaunch makes the same inversion when it writes, so the two must change
    // together.
    if (activateOnLaunchSwitch)
        activateOnLaunchSwitch->setState(KNGetDefaultBoolValue(QStringLiteral("DontActivate")) ? 0 : 1);
    showBoolDefault(patternSwitch, "StartWithPatternPanel");
}

void DefaultsKN::updateDocumentView()
{
    showBoolDefault(xPlatformSwitch, "CrossPlatformCompatibility");
    // The stored number is used directly as the item index, and replaces the first item that
    // attachLists selected when the page was built.
    if (metricPopUp)
        metricPopUp->selectItemAtIndex(KNGetDefaultIntValue(QStringLiteral("RulerUnits")));
    showBoolDefault(startWithRulersSwitch, "StartWithRulers");
    showBoolDefault(showPageBorderSwitch, "DontDrawPageBorder");
    if (borderColorWell)
        borderColorWell->setColor(KNGetDefaultColorValue(QStringLiteral("PageBorderColor")));
    if (saveDocsField)
        saveDocsField->setStringValue(KNGetDefaultStringValue(QStringLiteral("DefaultSavePath")));
    if (undoLevelsField)
        undoLevelsField->setIntValue(KNGetDefaultIntValue(QStringLiteral("UndoLevels")));
    showBoolDefault(backUpSwitch, "SaveBackUpFile");
}

void DefaultsKN::updateObjectView()
{
    // Stored numbers are shown as they are. The lower limits, 5 for the knob size and 0 for the
    // line width, are applied only when the user changes a field.
    if (knobSizeField)
        knobSizeField->setIntValue(KNGetDefaultIntValue(QStringLiteral("KnobSize")));
    if (selectionHandleWell)
        selectionHandleWell->setColor(KNGetDefaultColorValue(QStringLiteral("SelectionHandleColor")));
    if (lineWidthField)
        lineWidthField->setFloatValue(KNGetDefaultFloatValue(QStringLiteral("LineWidth")));
    showBoolDefault(lockDrawsMinimumSwitch, "LockDrawsMinimum");
    showBoolDefault(showCenterMarksSwitch, "DrawCenterMarks");
    showBoolDefault(extraPreciseSwitch, "Extra_Precise");
    showBoolDefault(dontUseCacheSwitch, "Dont_Cache_Graphics");
}

void DefaultsKN::updateToolsView()
{
    showBoolDefault(inspectorFollowsSwitch, "InspectorFollowsDoc");
}

void DefaultsKN::updatePrintingView()
{
    showBoolDefault(allowAlphaSwitch, "AllowAlpha");
    showBoolDefault(printFileNameSwitch, "PrintFileNameAndDate");
    if (useScreenFontsMatrix)
        useScreenFontsMatrix->selectCellWithTag(KNGetDefaultBoolValue(QStringLiteral("UseScreenFonts")) ? 1 : 0);
}

// --- Writing the settings -----------------------------------------------------------

void DefaultsKN::changeStartWithColorPanel(Object* sender) { writeSwitchDefault(sender, "StartWithColorPanel"); }
void DefaultsKN::changeStartWithDoc(Object* sender)
{
    // On Windows the switch is forced on, so writing its state would replace the stored choice
    // with one the user did not make.
    if (!buildVariant().isWindows())
        writeSwitchDefault(sender, "StartWithDoc");
}
void DefaultsKN::changeStartWithInspector(Object* sender) { writeSwitchDefault(sender, "StartWithInspector"); }
void DefaultsKN::changeStartWithPattern(Object* sender) { writeSwitchDefault(sender, "StartWithPatternPanel"); }
void DefaultsKN::changeXPlatform(Object* sender) { writeSwitchDefault(sender, "CrossPlatformCompatibility"); }
void DefaultsKN::changeSaveBackUp(Object* sender) { writeSwitchDefault(sender, "SaveBackUpFile"); }
void DefaultsKN::changeStartWithRulers(Object* sender) { writeSwitchDefault(sender, "StartWithRulers"); }
void DefaultsKN::changeHideBorder(Object* sender) { writeSwitchDefault(sender, "DontDrawPageBorder"); }
void DefaultsKN::changeDrawLockedOutlines(Object* sender) { writeSwitchDefault(sender, "LockDrawsMinimum"); }
void DefaultsKN::changeDrawCenterMarks(Object* sender) { writeSwitchDefault(sender, "DrawCenterMarks"); }
void DefaultsKN::changeExtraPrecise(Object* sender) { writeSwitchDefault(sender, "Extra_Precise"); }
void DefaultsKN::changeDontUseCache(Object* sender) { writeSwitchDefault(sender, "Dont_Cache_Graphics"); }
void DefaultsKN::changeInspectorFollows(Object* sender) { writeSwitchDefault(sender, "InspectorFollowsDoc"); }
void DefaultsKN::changePrintFileName(Object* sender) { writeSwitchDefault(sender, "PrintFileNameAndDate"); }
void DefaultsKN::changeToolsFollow(Object*) { }

void DefaultsKN::changeActivateOnLaunch(Object* sender)
{
    KNWriteDefaultBoolValue(QStringLiteral("DontActivate"), !switchIsOn(sender));
}

void DefaultsKN::changeUnits(Object*)
{
    // The outlet is read, not the sender. Without a pop-up the index counts as 0, and one outside
    // the four units, such as -1 or 4, is also stored as 0, which is Inches.
    const int index = metricPopUp ? metricPopUp->indexOfSelectedItem() : 0;
    KNWriteDefaultIntValue(QStringLiteral("RulerUnits"), index >= 0 && index <= 3 ? index : 0);
}

void DefaultsKN::changeUndoLevels(Object*)
{
    // An empty field is no request to change anything, so the stored number stays.
    if (!undoLevelsField || !undoLevelsField->hasValue())
        return;
    // Entries of 0 or -3 both become 1, while 20 stays 20. The result goes back into the field so
    // that it shows the number that is stored.
    const int levels = std::max(undoLevelsField->intValue(), 1);
    undoLevelsField->setIntValue(levels);
    KNWriteDefaultIntValue(QStringLiteral("UndoLevels"), levels);
}

void DefaultsKN::changeDefaultSavePath(Object*)
{
    // The library folder is offered as the starting point only if it exists as a directory;
    // otherwise the fallback is a null string. It matters only while the field is empty.
    const QString library = AppKestrin::libraryDirectory();
    if (!chooseFolderInto(saveDocsField, kestrinLibText("Default Save Directory"),
            QFileInfo(library).isDir() ? library : QString()))
        return;
    // chooseFolderInto answers false for a null field, so this line is reached only when there was
    // a field to receive the chosen folder.
    KNWriteDefaultStringValue(QStringLiteral("DefaultSavePath"), saveDocsField->stringValue());
}

void DefaultsKN::changeDefaultSave(Object*)
{
    // The text is stored as it stands, including an empty one; the folder chooser then starts from
    // its fallback the next time.
    if (saveDocsField)
        KNWriteDefaultStringValue(QStringLiteral("DefaultSavePath"), saveDocsField->stringValue());
}

void DefaultsKN::changeBorderColor(Object* sender)
{
    // The cast gives null for a null sender or a control of another type, and nothing is written
    // then.
    if (auto* well = dynamic_cast<ColorWell*>(sender))
        KNWriteDefaultColorValue(QStringLiteral("PageBorderColor"), well->color());
}

void DefaultsKN::changeHandleSize(Object*)
{
    if (!knobSizeField || !knobSizeField->hasValue())
        return;
    // An entry of 4 becomes 5 in the field, in the knob width and in KnobSize; an entry of 5 or
    // more passes through with the field left alone.
    int n = knobSizeField->intValue();
    if (n <= 4) {
        n = 5;
        knobSizeField->setIntValue(n);
    }
    // The corrected number is used here and in the write below, so the width in use and the stored
    // one agree.
    Graphic::setKnobWidth(n);
    KNWriteDefaultIntValue(QStringLiteral("KnobSize"), n);
}

void DefaultsKN::changeDefaultLineWidth(Object*)
{
    if (!lineWidthField || !lineWidthField->hasValue())
        return;
    // A width of -2.5 becomes 0 in both the field and the setting. Zero itself is accepted, and
    // 0.25 is stored unchanged.
    float width = lineWidthField->floatValue();
    if (width < 0) {
        width = 0;
        lineWidthField->setFloatValue(width);
    }
    KNWriteDefaultFloatValue(QStringLiteral("LineWidth"), width);
}

void DefaultsKN::changeHandleSelColor(Object* sender)
{
    auto* well = dynamic_cast<ColorWell*>(sender);
    if (!well)
        return;
    // The same colour goes to the defaults and to Graphic, so the stored setting and the one in
    // use stay in step.
    KNWriteDefaultColorValue(QStringLiteral("SelectionHandleColor"), well->color());
    Graphic::setHandleColor(well->color());
}

void DefaultsKN::changeShowAlpha(Object* sender)
{
    auto* button = dynamic_cast<Button*>(sender);
    if (!button)
        return;
    // The question is asked only when the switch has just gone on. Cancel does not leave the
    // method: it turns the switch off and carries on, so the colour panel and the setting both
    // receive false. The state is therefore read again from the button below instead of being
    // remembered from here.
    if (button->state() != 0) {
        const int answer = runAlert(kestrinLibText("Transparent (Alpha) Colors"),
            kestrinLibText("Transparent Colors are NOT WYSIWYG, that is, you won't be able to print non-opaque colors, and "
                       "you may become disappointed with the results. However, they are really cool on the screen!"),
            kestrinLibText("I understand"), kestrinLibText("Cancel"));
        if (answer != AlertDefaultReturn)
            button->setState(0);
    }
    // The exists test comes first so that shared is not called when there is no colour panel to
    // update.
    if (ColorPanel::exists())
        ColorPanel::shared().setShowsAlpha(button->state() != 0);
    KNWriteDefaultBoolValue(QStringLiteral("AllowAlpha"), button->state() != 0);
}

void DefaultsKN::changeUseScreenFonts(Object* sender)
{
    // Any tag other than 0 counts as screen fonts.
    if (auto* matrix = dynamic_cast<Matrix*>(sender))
        KNWriteDefaultBoolValue(QStringLiteral("UseScreenFonts"), matrix->selectedTag() != 0);
}

// Works by borrowing the shared open panel: it notes three of its options, sets them for choosing
// a single folder, runs it modally and puts the options back. Storing the folder in the defaults
// is left to the caller.
bool DefaultsKN::chooseFolderInto(TextField* field, const QString& title, const QString& fallback)
{
    if (!field)
        return false;
    OpenPanel& panel = OpenPanel::shared();
    // The shared panel serves other choices too: they get it back as it was.
    const bool files = panel.canChooseFiles();
    const bool directories = panel.canChooseDirectories();
    const bool multiple = panel.allowsMultipleSelection();
    panel.setTitle(title);
    panel.setAllowsMultipleSelection(false);
    panel.setCanChooseDirectories(true);
    panel.setCanChooseFiles(false);
    panel.setAccessoryView(nullptr);
    // Text in the field wins over the fallback, so choosing again starts from the folder now
    // shown.
    const QString start = field->stringValue().isEmpty() ? fallback : field->stringValue();
    // OK with an empty file name counts as no choice, so an answer of true means that the field
    // has received a path.
    const bool chosen = panel.runModalForDirectoryFileTypes(start, {}, {}) == PanelOKButton
        && !panel.filename().isEmpty();
    // The options are put back before the outcome is looked at, so Cancel restores them just as OK
    // does.
    panel.setCanChooseFiles(files);
    panel.setCanChooseDirectories(directories);
    panel.setAllowsMultipleSelection(multiple);
    if (chosen)
        field->setStringValue(panel.filename());
    return chosen;
}

} // namespace moldra
