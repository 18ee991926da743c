/*
 * Edits HTML settings in one window that serves the document's record, a page's record and the
 * user's preferences. whichPage_ tells them apart: 0 is the document, 1 and up a page, -1 the
 * preferences. In each case loadRecord fills the controls and a modal run follows; on OK,
 * getRecordFromUI builds a new record or saveDefaults writes the defaults. For a document, a
 * second panel with a pop-up stays behind and opens the window again for each choice. The controls
 * are made once by loadNib, which shared() calls before handing out the object.
 */
#include "webexport/page_html_options.h"

#include "canvas/graphic_view_kestrin.h"
#include "platform/button.h"
#include "platform/color_panel.h"
#include "platform/color_well.h"
#include "platform/matrix.h"
#include "platform/named_widget.h"
#include "platform/modal_session.h"
#include "platform/number_field.h"
#include "platform/panel.h"
#include "platform/popup_button.h"
#include "platform/text_field.h"
#include "product/document_typhra.h"
#include "product/html_settings_change.h"
#include "webexport/html_preferences.h"
#include "webexport/page_html_record.h"

#include "framework/defaults_helpers.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace moldra {

// Controls name their actions by these strings, so each one must match the text given to
// setTargetAndAction in loadNib.
MOLDRA_DEFINE_CLASS(PageHTMLOptions, Object, 0,
    info.addAction("editSettings:", actionOf(&PageHTMLOptions::editSettings));
    info.addAction("changeUseMaster:", actionOf(&PageHTMLOptions::changeUseMaster));
    info.addAction("updateBodyString:", actionOf(&PageHTMLOptions::updateBodyString));
    info.addAction("changeBlankData:", actionOf(&PageHTMLOptions::changeBlankData));
    info.addAction("changeBGColor:", actionOf(&PageHTMLOptions::changeBGColor));)

PageHTMLOptions& PageHTMLOptions::shared()
{
    // Never destroyed: its windows outlive the platform at exit otherwise.
    static auto* options = [] {
        auto* made = new PageHTMLOptions();
        made->loadNib();
        return made;
    }();
    return *options;
}

PageHTMLOptions::PageHTMLOptions() = default;

namespace {

// Each pair is a tag and a title. Tags need not follow the columns: the contents matrix uses 1, 0
// and -1 from left to right.
Matrix* radioMatrix(QWidget* parent, const char* name, const std::vector<std::pair<int, const char*>>& cells)
{
    ButtonCell prototype;
    prototype.setButtonType(PushOnPushOffButton);
    auto* matrix = named(new Matrix(1, int(cells.size()), prototype, parent), name);
    // Each cell wide enough for the longest title in the matrix's font,
    // beside the button's frame.
    int widest = 110;
    // All cells share one width: if the longest title measures 100, every cell becomes 124 wide,
    // and if none passes 86 they stay at 110.
    for (const auto& cell : cells)
        widest = std::max(widest, matrix->fontMetrics().horizontalAdvance(QString::fromLatin1(cell.second)) + 24);
    matrix->setCellSize(QSize(widest, 24));
    matrix->setIntercellSpacing(QSize(2, 2));
    for (std::size_t i = 0; i < cells.size(); ++i) {
        matrix->cellAtRowColumn(0, int(i))->setTag(cells[i].first);
        matrix->cellAtRowColumn(0, int(i))->setTitle(QString::fromLatin1(cells[i].second));
    }
    matrix->sizeToCells();
    matrix->setFixedSize(matrix->size());
    return matrix;
}

// Runs the settings window modally. The colour panel its wells open is a
// window of its own, which a modal run shuts out like every other: for the
// span of the run the panel belongs to the settings window (its transient
// child), so that the user can pick colours in it.
int runSettingsWindow(Panel& window)
{
    QWidget* colours = ColorPanel::shared().widget();
    // Asking for winId creates the native window. Before that windowHandle can be null, and there
    // would be nothing to set a transient parent on.
    colours->winId();
    window.widget()->winId();
    QWindow* panel = colours->windowHandle();
    if (panel)
        panel->setTransientParent(window.widget()->windowHandle());
    const int answer = runModalForWindow(window);
    // The tie lasts only for the run, so the shared colour panel is free again once the settings
    // window closes.
    if (panel)
        panel->setTransientParent(nullptr);
    return answer;
}

} // namespace

void PageHTMLOptions::loadNib()
{
    // The page-choice panel.
    panel_ = std::make_unique<Panel>(Rect(0, 0, 300, 90), TitledWindowMask);
    panel_->setHidesOnDeactivate(false);
    panel_->setTitle(QStringLiteral("Document HTML"));
    panel_->widget()->setObjectName(QStringLiteral("PageHTMLPanel"));
    auto* choice = new QWidget;
    auto* choiceLayout = new QVBoxLayout(choice);
    popup_ = named(new PopUpButton(choice), "pagePopUp");
    popup_->setTargetAndAction(this, "editSettings:");
    choiceLayout->addWidget(popup_);
    auto* done = named(new QPushButton(QStringLiteral("Done"), choice), "DoneButton");
    QObject::connect(done, &QPushButton::clicked, choice, [] { stopModal(); });
    choiceLayout->addWidget(done, 0, Qt::AlignRight);
    panel_->setContentView(choice);

    // The settings window.
    window_ = std::make_unique<Panel>(Rect(0, 0, 520, 640), TitledWindowMask);
    window_->setHidesOnDeactivate(false);
    window_->widget()->setObjectName(QStringLiteral("PageHTMLSettings"));
    auto* content = new QWidget;
    auto* form = new QFormLayout(content);
    form_ = form;
    // Tag 0 stands for following the document's settings and tag 1 for the page's own; enableUI,
    // loadRecord and getRecordFromUI all depend on these two values.
    useDefaultOrCustom_ = radioMatrix(content, "useDefaultOrCustomMatrix", { { 0, "Document Settings" }, { 1, "Custom" } });
    useDefaultOrCustom_->setTargetAndAction(this, "changeUseMaster:");
    form->addRow(QStringLiteral("Use:"), useDefaultOrCustom_);
    title_ = named(new TextField(content), "customTitleField");
    form->addRow(QStringLiteral("Title prefix:"), title_);
    header_ = named(new QPlainTextEdit(content), "headerField");
    header_->setFixedHeight(48);
    form->addRow(QStringLiteral("Header:"), header_);
    footer_ = named(new QPlainTextEdit(content), "footerField");
    footer_->setFixedHeight(48);
    form->addRow(QStringLiteral("Footer:"), footer_);
    body_ = named(new TextField(content), "bodyStringField");
    // textEdited is sent for typing but not when code sets the text, so loading a record or
    // rebuilding the tag from the colours does not mark it as the user's own.
    QObject::connect(body_, &QLineEdit::textEdited, content, [this] { bodyChanged_ = true; });
    form->addRow(QStringLiteral("BODY tag:"), body_);
    auto* urlRow = new QHBoxLayout;
    useURL_ = named(new Button(SwitchButton, QStringLiteral("Background image"), content), "useURLSwitch");
    url_ = named(new TextField(content), "urlField");
    // getRecordFromUI drops the address while the switch is off, so typing one turns the switch
    // on. Clearing the field leaves the switch as it is.
    QObject::connect(url_, &QLineEdit::textEdited, content, [this](const QString& text) {
        if (!text.isEmpty())
            useURL_->setState(1);
    });
    urlRow->addWidget(useURL_);
    urlRow->addWidget(url_);
    form->addRow(QString(), urlRow);
    // Every well sends the same action, so picking any of the five colours rebuilds the BODY tag
    // from all of them.
    const auto well = [&](QPointer<ColorWell>& made, const char* name, const char* label) {
        made = named(new ColorWell(content), name);
        made->setFixedSize(48, 24);
        made->setTargetAndAction(this, "updateBodyString:");
        form->addRow(QString::fromLatin1(label), made.data());
    };
    well(bg_, "bgColorWell", "Background:");
    well(text_, "textColorWell", "Text:");
    well(link_, "linkColorWell", "Link:");
    well(alink_, "alinkColorWell", "Active link:");
    well(vlink_, "vlinkColorWell", "Visited link:");
    dynamicBG_ = named(new Button(SwitchButton, QStringLiteral("Background from the page"), content), "dynamicBGSwitch");
    dynamicBG_->setTargetAndAction(this, "changeBGColor:");
    form->addRow(QString(), dynamicBG_);
    // The tags are the record's own contents values, so loading and reading back need no
    // translation.
    textTOC_ = radioMatrix(content, "useTextMatrix", { { 1, "Text" }, { 0, "Thumbnails" }, { -1, "None" } });
    form->addRow(QStringLiteral("Contents:"), textTOC_);
    navigationBar_ = named(new Button(SwitchButton, QStringLiteral("Navigation bar above"), content), "useNavigationBarSwitch");
    form->addRow(QString(), navigationBar_);
    navigationBarBelow_ = named(new Button(SwitchButton, QStringLiteral("Navigation bar below"), content), "useNavBarBelowSwitch");
    form->addRow(QString(), navigationBarBelow_);
    const auto number = [&](QPointer<NumberField>& made, const char* name, const char* label) {
        made = named(new NumberField(content), name);
        form->addRow(QString::fromLatin1(label), made.data());
    };
    number(leftMargin_, "leftMarginField", "Left margin:");
    number(topMargin_, "topMarginField", "Top margin:");
    number(grid_, "gridSizeField", "Coalesce cells:");
    number(factor_, "factorField", "JPEG quality:");
    grid_->setMinimum(0);
    factor_->setMinimum(1);
    factor_->setMaximum(100);
    blankData_ = radioMatrix(content, "blankDataMatrix", { { 1, "None" }, { 2, "Space" }, { 3, "Hard Space" } });
    blankData_->setTargetAndAction(this, "changeBlankData:");
    form->addRow(QStringLiteral("Empty cells:"), blankData_);
    auto* buttons = new QHBoxLayout;
    auto* cancel = named(new QPushButton(QStringLiteral("Cancel"), content), "CancelButton");
    auto* ok = named(new QPushButton(QStringLiteral("OK"), content), "OKButton");
    // Only stopModal makes the run return RunStoppedResponse, the answer that the callers of
    // runSettingsWindow take as OK.
    QObject::connect(cancel, &QPushButton::clicked, content, [] { abortModal(); });
    QObject::connect(ok, &QPushButton::clicked, content, [] { stopModal(); });
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    form->addRow(buttons);
    window_->setContentView(content);
}

void PageHTMLOptions::runModalForDoc(DocumentTyphra* document)
{
    if (!document)
        return;
    // editSettings and changeBGColor read document_ while the panels are up, so it is set before
    // the first of them runs and cleared after the last.
    document_ = document;
    popup_->clear();
    popup_->addItemWithTitle(QStringLiteral("Document HTML"));
    // The item's index is also the page number: item 0 is the document and item 3 is page 3.
    // editSettings relies on this order.
    for (int page = 1; page <= document->numberPages(); ++page)
        popup_->addItemWithTitle(QStringLiteral("Page %1 HTML").arg(page));
    // The document's own settings show at once; the pop-up, behind them,
    // then offers the pages' and Done.
    popup_->selectItemAtIndex(0);
    panel_->orderFront();
    // This call runs the settings window to its end before the choice panel's own run starts.
    // Later calls come from the pop-up, nested inside that run.
    editSettings(nullptr);
    runModalForWindow(*panel_);
    panel_->orderOut();
    document_ = nullptr;
}

void PageHTMLOptions::editSettings(Object*)
{
    const int whichPage = popup_->indexOfSelectedItem();
    // The index is -1 when nothing is selected. The upper test keeps a choice from reaching past
    // the document's last page.
    if (whichPage < 0 || !document_ || whichPage > document_->numberPages())
        return;
    PageHtmlManager* manager = document_->pageHtmlManager();
    // The manager counts pages from zero, so item 3 asks for the record at index 2.
    const std::shared_ptr<PageHtmlRecord> shown
        = whichPage == 0 ? manager->masterRecord() : manager->recordForPage(whichPage - 1);
    if (!shown)
        return;
    window_->setTitle(popup_->currentText());
    // The shown record is passed as const and a new one comes back. A cancelled run gives null and
    // returns before any change is opened.
    const std::shared_ptr<PageHtmlRecord> edited = runModalForRecord(*shown, whichPage);
    if (!edited)
        return;
    const auto change = std::make_shared<HTMLSettingsChange>(document_, whichPage == 0 ? "Document HTML" : "Page HTML");
    // The new record must be put in between startChange and endChange, so that the change brackets
    // the replacement.
    change->startChange();
    if (whichPage == 0)
        manager->setMasterRecord(edited);
    else
        manager->setRecordForPage(edited, whichPage - 1);
    change->endChange();
    document_->dirty(nullptr);
    if (GraphicViewKestrin* page = document_->currentPage())
        page->cleanUpDirt(nullptr);
}

std::shared_ptr<PageHtmlRecord> PageHTMLOptions::runModalForRecord(const PageHtmlRecord& record, int whichPage)
{
    // Set before the run because changeBGColor reads it, while the window is up, to find the page
    // to take a colour from.
    whichPage_ = whichPage;
    loadRecord(record);
    showBlankData(false);
    // The document's record always is its own settings.
    useDefaultOrCustom_->setEnabled(whichPage > 0);
    // This must follow loadRecord, which selects a cell from the record's useMaster. For the
    // document's record, "Custom" then stands whatever was loaded.
    if (whichPage < 1)
        useDefaultOrCustom_->selectCellWithTag(1);
    // A page that follows the document opens with its controls off; choosing "Custom" turns them
    // on through changeUseMaster.
    enableUI(whichPage < 1 || useDefaultOrCustom_->selectedTag() == 1);
    grid_->selectAll();
    const bool ok = runSettingsWindow(*window_) == RunStoppedResponse;
    window_->orderOut();
    return ok ? getRecordFromUI(whichPage) : nullptr;
}

void PageHTMLOptions::loadRecord(const PageHtmlRecord& record)
{
    // Starting from the record's own mark keeps a BODY tag the user wrote earlier, even if the
    // field is not touched in this run.
    bodyChanged_ = record.userSetBody();
    header_->setPlainText(record.header());
    footer_->setPlainText(record.footer());
    title_->setStringValue(record.pageTitlePrefix());
    body_->setStringValue(record.bodyString());
    useURL_->setState(record.imageURL().isEmpty() ? 0 : 1);
    url_->setStringValue(record.imageURL());
    textTOC_->selectCellWithTag(record.textTOC());
    navigationBar_->setState(record.useNavigationBar() ? 1 : 0);
    navigationBarBelow_->setState(record.useNavigationBarBelow() ? 1 : 0);
    dynamicBG_->setState(record.bgColorFromView() ? 1 : 0);
    useDefaultOrCustom_->selectCellWithTag(record.useMaster() ? 0 : 1);
    leftMargin_->setIntValue(record.leftMargin());
    topMargin_->setIntValue(record.topMargin());
    grid_->setIntValue(record.gridSize());
    factor_->setIntValue(record.compressionFactor());
    // Remembered so that changeBGColor can put this colour back when the background is no longer
    // taken from the page. A record without a background shows white, and the other colours fall
    // back to black.
    shownBG_ = record.bgColor().value_or(Color::white());
    bg_->setColor(shownBG_);
    text_->setColor(record.textColor().value_or(Color::black()));
    link_->setColor(record.linkColor().value_or(Color::black()));
    alink_->setColor(record.alinkColor().value_or(Color::black()));
    vlink_->setColor(record.vlinkColor().value_or(Color::black()));
}

std::shared_ptr<PageHtmlRecord> PageHTMLOptions::getRecordFromUI(int whichPage) const
{
    // Collects the controls into a record of its own, so the one that was loaded stays as it was.
    PageHtmlRecord::Settings settings;
    settings.header = header_->toPlainText();
    settings.footer = footer_->toPlainText();
    settings.titlePrefix = title_->stringValue();
    settings.imageURL = useURL_->state() == 1 ? url_->stringValue() : QString();
    settings.bgColor = bg_->color();
    settings.textColor = text_->color();
    settings.linkColor = link_->color();
    settings.alinkColor = alink_->color();
    settings.vlinkColor = vlink_->color();
    settings.textTOC = textTOC_->selectedTag();
    settings.navigationBar = navigationBar_->state() == 1;
    settings.navigationBarBelow = navigationBarBelow_->state() == 1;
    settings.bgColorIsFromView = dynamicBG_->state() == 1;
    settings.gifsAlpha = true;
    settings.leftMargin = leftMargin_->intValue();
    settings.topMargin = topMargin_->intValue();
    settings.gridSize = grid_->intValue();
    settings.factor = factor_->intValue();
    auto record = std::make_shared<PageHtmlRecord>();
    record->initWithSettings(settings);
    // Only a page can follow the document, so for the document's record the mark is not set here.
    if (whichPage > 0)
        record->setUseMaster(useDefaultOrCustom_->selectedTag() == 0);
    // A tag built from the colours is not copied from the field. Only one that counts as the
    // user's is stored, together with the mark that loadRecord reads the next time.
    if (bodyChanged_) {
        record->setUserSetBody(true);
        record->setBodyString(body_->stringValue());
    }
    return record;
}

void PageHTMLOptions::enableUI(bool flag)
{
    // The "Use" matrix is left out on purpose: if it were disabled too, a page following the
    // document could not be switched to "Custom".
    for (QWidget* control : std::initializer_list<QWidget*> { bg_, text_, link_, alink_, vlink_, dynamicBG_, useURL_,
             url_, body_, title_, grid_, leftMargin_, topMargin_, factor_, navigationBar_, navigationBarBelow_,
             textTOC_ })
        control->setEnabled(flag);
    // Read-only rather than disabled, so long text can still be scrolled and selected.
    header_->setReadOnly(!flag);
    footer_->setReadOnly(!flag);
}

void PageHTMLOptions::updateBodyString(Object*)
{
    // The rebuilt tag replaces whatever was typed, so it no longer counts as the user's. Typing in
    // the field afterwards sets the mark again.
    bodyChanged_ = false;
    body_->setStringValue(PageHtmlRecord::bodyStringForBGTextLinkAlinkVlinkImageURL(bg_->color(), text_->color(),
        link_->color(), alink_->color(), vlink_->color(), useURL_->state() == 1 ? url_->stringValue() : QString()));
}

void PageHTMLOptions::changeBGColor(Object*)
{
    if (dynamicBG_->state() == 1) {
        // The document, the preferences and a page number past the end have no page to ask, so
        // takeColorFromView gets null and shows white.
        const bool onPage = whichPage_ > 0 && document_ && whichPage_ <= document_->numberPages();
        takeColorFromView(onPage ? document_->pageAt(whichPage_ - 1) : nullptr);
    } else if (whichPage_ >= 0) {
        // Turning the switch off restores the background loaded with the record. In the
        // preferences, where whichPage_ is -1, the well keeps its present colour.
        bg_->setColor(shownBG_);
    }
    // A colour set from code is followed by an explicit rebuild here, so that the BODY tag agrees
    // with the background well.
    updateBodyString(nullptr);
}

void PageHTMLOptions::takeColorFromView(const GraphicViewKestrin* view)
{
    bg_->setColor(view ? view->bgColor() : Color::white());
}

void PageHTMLOptions::adjustGridTo(GraphicView& view, int spacing)
{
    // Compares whole numbers, so a spacing of 8.3 already counts as 8 and is left alone, while 8.6
    // rounds to 9 and is set to 8.
    if (int(std::lround(view.gridSpacingRegardless())) != spacing)
        view.setGridSpacing(float(spacing));
}

void PageHTMLOptions::showBlankData(bool shown)
{
    // Hiding the row rather than the matrix takes its label away too and closes the gap in the
    // form.
    form_->setRowVisible(blankData_.data(), shown);
}

void PageHTMLOptions::runModalPreferences()
{
    // -1 keeps changeBGColor from looking for a page or restoring a record's background during
    // this run.
    whichPage_ = -1;
    loadRecord(*HTMLPreferences::defaultPageRecord());
    useDefaultOrCustom_->setEnabled(true);
    enableUI(true);
    showBlankData(true);
    // loadRecord does not fill this matrix, because the choice for empty cells is read from the
    // defaults and not from a record.
    blankData_->selectCellWithTag(KNGetDefaultIntValue(QStringLiteral("HTMLHardSpace")));
    window_->setTitle(QStringLiteral("HTML Preferences"));
    grid_->selectAll();
    const bool ok = runSettingsWindow(*window_) == RunStoppedResponse;
    window_->orderOut();
    // The window is shared with the records' settings, which do not offer this row.
    showBlankData(false);
    if (ok)
        saveDefaults();
}

void PageHTMLOptions::saveDefaults() const
{
    // Each helper pairs a key with one kind of value, so a setting cannot be written under the
    // wrong type by the lines below.
    const auto text = [](const char* key, const QString& value) { KNWriteDefaultStringValue(QString::fromLatin1(key), value); };
    const auto colour = [](const char* key, const ColorWell* well) {
        KNWriteDefaultColorValue(QString::fromLatin1(key), well->color());
    };
    const auto flag = [](const char* key, bool value) { KNWriteDefaultBoolValue(QString::fromLatin1(key), value); };
    const auto number = [](const char* key, int value) { KNWriteDefaultIntValue(QString::fromLatin1(key), value); };
    text("HTMLHeader", header_->toPlainText());
    text("HTMLFooter", footer_->toPlainText());
    text("HTMLTitle", title_->stringValue());
    text("HTMLBackgroundImageURL", useURL_->state() == 1 ? url_->stringValue() : QString());
    // Only a tag that counts as the user's is written out; one built from the colours is stored as
    // empty.
    text("HTMLBodyString", bodyChanged_ ? body_->stringValue() : QString());
    flag("HTMLUseBGImageURL", useURL_->state() == 1);
    colour("HTMLBgColor", bg_);
    colour("HTMLTextColor", text_);
    colour("HTMLLinkColor", link_);
    colour("HTMLAlinkColor", alink_);
    colour("HTMLVlinkColor", vlink_);
    number("HTMLTOCIsText", textTOC_->selectedTag());
    flag("HTMLUseNavigationBar", navigationBar_->state() == 1);
    flag("HTMLUseNavigationBarBelow", navigationBarBelow_->state() == 1);
    flag("HTMLBColorIsFromView", dynamicBG_->state() == 1);
    number("HTMLLeftTableMargin", leftMargin_->intValue());
    number("HTMLTopTableMargin", topMargin_->intValue());
    number("HTMLTableCoalesce", grid_->intValue());
    // The default holds the opposite sense of "Custom": tag 0, "Document Settings", is written as
    // true.
    flag("HTMLUseDocHTMLInfo", useDefaultOrCustom_->selectedTag() == 0);
}

void PageHTMLOptions::changeBlankData(Object*)
{
    KNWriteDefaultIntValue(QStringLiteral("HTMLHardSpace"), blankData_->selectedTag());
}

void PageHTMLOptions::changeUseMaster(Object*)
{
    // Only the enabled state changes. The values stay in the controls, so a user who switches to
    // "Document Settings" and back finds the entries again.
    enableUI(useDefaultOrCustom_->selectedTag() == 1);
}

} // namespace moldra
