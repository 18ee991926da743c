// Opening files by their kind, new and template documents, the template
// folders and the save panels the documents ask for.
#include "product/app_typhra.h"
#include "product/open_template_accessory.h"

#include "effects/pattern.h"
#include "framework/shared_library.h"
#include "inspectors/pattern_palette.h"
#include "product/app_typhra_texts.h"

#include "framework/build_variant.h"
#include "framework/defaults_helpers.h"
#include "platform/alert.h"
#include "platform/data_link.h"
#include "platform/file_panels.h"
#include "platform/logging.h"
#include "platform/string_table.h"
#include "platform/window.h"
#include "product/document_lookup.h"
#include "product/document_typhra.h"
#include "product/art_library_menu.h"

#include "canvas/graphic_view_kestrin.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace moldra {

namespace {

// The folder, made when missing; logged when it cannot be made.
void makeFolder(const QString& path)
{
    if (QFileInfo(path).isDir() || QDir().mkdir(path))
        return;
    qCWarning(lcApp, "Couldn't create %s", qPrintable(path));
}

// A folder the program ships (the demo, the manual, tutorials, samples):
// its documents are never written to, so they open as untitled copies.
bool isProgramResource(const QString& path)
{
    const QString resources = QFileInfo(resourceDirectory()).canonicalFilePath();
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return !resources.isEmpty() && !canonical.isEmpty() && canonical.startsWith(resources + QLatin1Char('/'));
}

} // namespace

// --- Opening by kind --------------------------------------------------------------

ObjectPtr AppTyphra::documentFromFile(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    const QFileInfo info(clean);
    const QString extension = info.suffix();
    if (extension == QLatin1String(DocumentKestrin::documentExtension)) {
        const QString folder = info.fileName() == QLatin1String(DocumentKestrin::documentFileName) ? info.path() : clean;
        if (isProgramResource(folder))
            return cloneFile(folder);
        return openDocument(folder, true);
    }
    if (extension == QLatin1String("TYimage"))
        return readOldImageFromFileIntoNew(clean);
    if (extension == QLatin1String("moldraImage"))
        return readImageFromFile(clean);
    // A pattern file enters the library through the palette (asking when
    // its name is taken); the palette stands for what was opened.
    if (Pattern::isPatternFile(extension)) {
        PatternPalette* palette = PatternPalette::palette();
        auto* matrix = palette ? dynamic_cast<PatternMatrix*>(palette->matrix()) : nullptr;
        if (!matrix || !matrix->loadFile(clean))
            return nullptr;
        palette->orderFront(this);
        // Not owned: the palette lives as long as the program.
        return ObjectPtr(ObjectPtr(), palette);
    }
    if (extension == QLatin1String("typhra")) {
        // A document of the earlier product becomes a new document named
        // after it, unless one of that name is open already.
        const QString base = QFileInfo(clean).path() + QLatin1Char('/') + info.completeBaseName();
        if (docForName(base))
            return nullptr;
        return DocumentKestrin::newFromV1FileNewName<DocumentTyphra>(clean, base);
    }
    return importIntoNewDocument(clean);
}

ObjectPtr AppTyphra::readImageFromFile(const QString& path)
{
    if (!documentTYInWindow(topDocument()))
        newDocument(nullptr);
    Window* window = topDocument();
    DocumentTyphra* document = documentTYInWindow(window);
    if (!document)
        return nullptr;
    document->readImage(path);
    window->makeKeyAndOrderFront();
    return document->shared_from_this();
}

ObjectPtr AppTyphra::importIntoNewDocument(const QString& path)
{
    std::shared_ptr<DocumentTyphra> document = DocumentTyphra::newDocument();
    if (!document)
        return nullptr;
    GraphicViewKestrin* page = document->currentPage();
    const int placed = page ? page->loadFileExtensionDoLinkAtIcon(path, QFileInfo(path).suffix(), false, Point()) : 0;
    if (placed > 0)
        return document;
    // Nothing placed: no empty document stays behind. A refusal the page
    // gave already (-1) is not said twice.
    if (placed == 0)
        runAlert(appTexts::kestrinLib(QStringLiteral("Open")),
            QString(appTexts::moldra(QStringLiteral("Can't open %@: Moldra reads no file of this kind.")))
                .replace(QStringLiteral("%@"), QFileInfo(path).fileName()),
            appTexts::kestrinLib(QStringLiteral("OK")));
    if (Window* window = document->window())
        window->close();
    return nullptr;
}

bool AppTyphra::applicationOpenFile(Object*, const QString& filename)
{
    return documentFromFile(filename) != nullptr;
}

ObjectPtr AppTyphra::openFile(const QString& directory, const QString& name)
{
    return documentFromFile(QDir(directory).filePath(name));
}

Window* AppTyphra::newDocument(Object*)
{
    std::shared_ptr<DocumentTyphra> document = DocumentTyphra::newDocument();
    return document ? document->window() : nullptr;
}

void AppTyphra::new_(Object* sender)
{
    newDocument(sender);
}

ObjectPtr AppTyphra::cloneFile(const QString& path)
{
    std::shared_ptr<DocumentTyphra> document = DocumentTyphra::newFromFile(path);
    if (!document)
        return nullptr;
    // Neither the template's name nor its folder stays: the copy is untitled
    // as a new document is (a window of its own title, and a save that asks
    // where to go instead of writing beside the template).
    document->noLongerHaveSaved();
    document->setNameAndDirectory(QString(), QString());
    return document;
}

ObjectPtr AppTyphra::openTutorial(const QString& name)
{
    return cloneFile(QDir(resourceDirectory()).filePath(QStringLiteral("Tutorials/") + name));
}

void AppTyphra::open(Object*)
{
    // Clip art, documents, the earlier product's documents and saved links.
    const QStringList types {QStringLiteral("moldraImage"), QString::fromLatin1(DocumentKestrin::documentExtension),
        QStringLiteral("typhra"), QString::fromLatin1(DataLink::kLinkFileExtension)};
    QString start;
    if (!openPanel_) {
        // The shared panel: the folder it ends in is the current folder.
        openPanel_ = &OpenPanel::shared();
        openPanel_->setAllowsMultipleSelection(true);
        openPanel_->setTitle(appTexts::kestrinLib(QStringLiteral("Open")));
        start = KNGetDefaultStringValue(QStringLiteral("DefaultSavePath"));
    }
    if (start.isEmpty())
        if (auto* document = dynamic_cast<DocumentKestrin*>(currentDocument()))
            start = document->directory();
    if (!start.isEmpty())
        openPanel_->setDirectory(start);
    if (openPanel_->runModalForTypes(types) != PanelOKButton)
        return;
    bool opened = false;
    for (const QString& path : openPanel_->filenames()) {
        const QFileInfo info(path);
        if (openFile(info.path(), info.fileName())) {
            opened = true;
            // The folder opened from, even when a path was typed elsewhere.
            openPanel_->setDirectory(info.absolutePath());
        }
    }
    if (opened)
        setHaveOpenedDocument(true);
}

void AppTyphra::newOrTemplate(Object* sender)
{
    OpenTemplateAccessory& accessory = OpenTemplateAccessory::instance();
    if (!templatePanel_) {
        templatePanel_ = std::make_unique<OpenPanel>();
        templatePanel_->setAllowsMultipleSelection(false);
        templatePanel_->setTitle(appTexts::moldra(QStringLiteral("New From Template")));
        templatePanel_->setAccessoryView(accessory.accessoryView());
    }
    accessory.updatePath(*templatePanel_);
    none_ = false;
    const int answer = templatePanel_->runModalForTypes({QString::fromLatin1(DocumentKestrin::documentExtension)});
    // The accessory's plain new document stops the panel without a file.
    if (none_) {
        newDocument(sender);
        return;
    }
    if (answer != PanelOKButton)
        return;
    QString chosen = QDir::cleanPath(templatePanel_->filename());
    if (QFileInfo(chosen).fileName() == QLatin1String(DocumentKestrin::documentFileName))
        chosen = QFileInfo(chosen).path();
    cloneFile(chosen);
}

QString AppTyphra::sharedLibraryDirectory()
{
    return sharedLibraryFolder();
}

QString AppTyphra::userTemplateFolder()
{
    const QString library = libraryDirectory();
    if (library.isEmpty() || !QDir::isAbsolutePath(library)) {
        qCWarning(lcTemplates, "No library folder: templates have no folder of their own");
        return {};
    }
    const QString path = QDir(library).filePath(QStringLiteral("Templates"));
    makeFolder(path);
    return path;
}

QString AppTyphra::templateDirectory(bool shared)
{
    if (!shared) {
        if (!userTemplates_)
            userTemplates_ = userTemplateFolder();
        return *userTemplates_;
    }
    if (!sharedTemplates_) {
        // The shared folder belongs to whoever keeps the system's shared
        // files: the program makes its levels only inside the user's own
        // home, and answers none when it is not there.
        QString path = sharedLibraryDirectory();
        const QString home = QDir::homePath();
        const bool ours = home.size() > 1 && QDir::cleanPath(path).startsWith(QDir::cleanPath(home) + u'/');
        if (ours)
            makeFolder(path);
        for (const char* component : {"Kestrin", "Moldra", "Templates"}) {
            path = QDir(path).filePath(QString::fromLatin1(component));
            if (ours)
                makeFolder(path);
        }
        sharedTemplates_ = QFileInfo(path).isDir() ? path : QString();
    }
    return *sharedTemplates_;
}

// --- Save panels -------------------------------------------------------------------

SavePanel& AppTyphra::sharedSavePanel()
{
    return SavePanel::shared();
}

SavePanel& AppTyphra::saveAsPanel()
{
    SavePanel& panel = sharedSavePanel();
    panel.setTitle(appTexts::kestrinLib(QStringLiteral("Save")));
    panel.setAccessoryView(nullptr);
    panel.setRequiredFileType(QString::fromLatin1(DocumentKestrin::documentExtension));
    return panel;
}

namespace {

const char* saveTypeForTag(int tag)
{
    switch (tag) {
    case 0: return "moldra";
    case 1: return "eps";
    case 2: return "tiff";
    case 3: return "moldraImage";
    default: return nullptr;
    }
}

} // namespace

void AppTyphra::buildSaveAccessory()
{
    savePanelAccessory_ = std::make_unique<QWidget>();
    savePanelAccessory_->setObjectName(QStringLiteral("SaveAccessory"));
    auto* layout = new QVBoxLayout(savePanelAccessory_.get());
    auto* typeRow = new QHBoxLayout();
    spaMatrix_ = new QButtonGroup(savePanelAccessory_.get());
    const char* typeTitles[] = {"Moldra", "EPS", "TIFF", "Moldra Image"};
    for (int tag = 0; tag < 4; ++tag) {
        auto* button = new QRadioButton(appTexts::moldra(QString::fromLatin1(typeTitles[tag])));
        button->setObjectName(QStringLiteral("SaveType%1").arg(tag));
        spaMatrix_->addButton(button, tag);
        typeRow->addWidget(button);
    }
    auto* selectionRow = new QHBoxLayout();
    docSelectionMatrix_ = new QButtonGroup(savePanelAccessory_.get());
    const char* selectionTitles[] = {"Whole Document", "Selection"};
    for (int column = 0; column < 2; ++column) {
        auto* button = new QRadioButton(appTexts::moldra(QString::fromLatin1(selectionTitles[column])));
        button->setObjectName(QStringLiteral("SaveSelection%1").arg(column));
        docSelectionMatrix_->addButton(button, column);
        selectionRow->addWidget(button);
    }
    layout->addLayout(typeRow);
    layout->addLayout(selectionRow);
    spaMatrix_->button(0)->setChecked(true);
    docSelectionMatrix_->button(0)->setChecked(true);
    // A type chosen while the panel runs becomes its required type at once.
    QObject::connect(spaMatrix_, &QButtonGroup::idClicked, savePanelAccessory_.get(), [](int tag) {
        if (const char* type = saveTypeForTag(tag))
            SavePanel::shared().setRequiredFileType(QString::fromLatin1(type));
    });
}

SavePanel& AppTyphra::saveToPanel()
{
    SavePanel& panel = sharedSavePanel();
    if (!saveToPanelReady_) {
        QString start = KNGetDefaultStringValue(QStringLiteral("DefaultSavePath"));
        if (start.isEmpty())
            start = QDir::homePath();
        if (!savePanelAccessory_)
            buildSaveAccessory();
        panel.setDirectory(start);
        saveToPanelReady_ = true;
    }
    panel.setTitle(appTexts::moldra(QStringLiteral("Save To")));
    // The Windows build's save panel holds no accessory: the choices are
    // made in a panel of their own first, whatever it answers.
    const BuildVariant& variant = buildVariant();
    panel.setAccessoryView(variant.isWindows() ? nullptr : savePanelAccessory_.get());
    if (variant.isWindows())
        variant.showSaveToOptions(savePanelAccessory_.get());
    if (const char* type = saveTypeForTag(spaMatrix_->checkedId()))
        panel.setRequiredFileType(QString::fromLatin1(type));
    return panel;
}

bool AppTyphra::saveSelection() const
{
    return docSelectionMatrix_ && docSelectionMatrix_->checkedId() == 1;
}

void AppTyphra::buildEffectSaveAccessory()
{
    savePanelAccessoryEff_ = std::make_unique<QWidget>();
    savePanelAccessoryEff_->setObjectName(QStringLiteral("EffectSavePanelAccessory"));
    auto* layout = new QHBoxLayout(savePanelAccessoryEff_.get());
    spaAddImageToMenuSwitch_ = new QCheckBox(appTexts::moldra(QStringLiteral("Add to User Art Menu")));
    spaAddImageToMenuSwitch_->setObjectName(QStringLiteral("AddImageToMenuSwitch"));
    layout->addWidget(spaAddImageToMenuSwitch_);
}

SavePanel& AppTyphra::saveToPanelEff()
{
    SavePanel& panel = sharedSavePanel();
    if (!savePanelAccessoryEff_) {
        buildEffectSaveAccessory();
        spaAddImageToMenuSwitch_->setChecked(false);
    }
    // The shared panel also serves Save and Save To, so what this panel
    // needs is put back every time.
    // Without a folder of the user's art there is no menu to add to.
    const bool canAdd = userEffects_ && !userEffects_->folder().isEmpty();
    spaAddImageToMenuSwitch_->setEnabled(canAdd);
    if (!canAdd)
        spaAddImageToMenuSwitch_->setChecked(false);
    panel.setTitle(appTexts::moldra(QStringLiteral("Save Image")));
    panel.setAccessoryView(savePanelAccessoryEff_.get());
    panel.setRequiredFileType(QStringLiteral("moldraImage"));
    return panel;
}

bool AppTyphra::autoAddImage() const
{
    return spaAddImageToMenuSwitch_ && spaAddImageToMenuSwitch_->isEnabled() && spaAddImageToMenuSwitch_->isChecked();
}

} // namespace moldra
