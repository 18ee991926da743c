/*
 * Builds and drives the small view below a template panel, where two radio buttons pick the folder
 * the panel shows. The checked button is the only record of the choice. A click goes to
 * changeTemplatePath, which moves a running panel, while updatePath does the same for a panel
 * about to run. Both ask existingChosenFolder, which may alert the user and put the choice back,
 * and both leave the panel's folder alone when it returns nothing.
 */
#include "product/open_template_accessory.h"

#include "product/app_typhra.h"
#include "product/app_typhra_texts.h"

#include "platform/alert.h"
#include "platform/file_panels.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

namespace moldra {

MOLDRA_DEFINE_CLASS(OpenTemplateAccessory, Object, 0,
    info.addAction("changeTemplatePath:", actionOf(&OpenTemplateAccessory::changeTemplatePath));
    info.addAction("justOpenANewOne:", actionOf(&OpenTemplateAccessory::justOpenANewOne));)
MOLDRA_DEFINE_CLASS(SaveTemplateAccessory, OpenTemplateAccessory, 0)

OpenTemplateAccessory::OpenTemplateAccessory() = default;

OpenTemplateAccessory::~OpenTemplateAccessory() = default;

OpenTemplateAccessory& OpenTemplateAccessory::instance()
{
    // Kept for the life of the program, as the panels showing it are.
    static const auto* kept = [] {
        // loadNib runs inside the static's initializer, so the view is built once, on the first
        // call; as it makes widgets, the QApplication must exist by then.
        auto* made = new std::shared_ptr<OpenTemplateAccessory>(std::make_shared<OpenTemplateAccessory>());
        (*made)->loadNib(true);
        return made;
    }();
    return **kept;
}

SaveTemplateAccessory::SaveTemplateAccessory() = default;

SaveTemplateAccessory& SaveTemplateAccessory::instance()
{
    // Kept for the life of the program, as the panels showing it are.
    static const auto* kept = [] {
        auto* made = new std::shared_ptr<SaveTemplateAccessory>(std::make_shared<SaveTemplateAccessory>());
        (*made)->loadNib(false);
        return made;
    }();
    return **kept;
}

void OpenTemplateAccessory::loadNib(bool offersPlainDocument)
{
    // accView_ follows this view as a QPointer, so it does not keep the view alive and reads null
    // once the view is deleted.
    auto* view = new QWidget;
    view->setObjectName(QString::fromLatin1(className()));
    auto* row = new QHBoxLayout(view);
    pathMatrix_ = new QButtonGroup(view);
    const struct {
        const char* title;
        const char* name;
        int tag;
    } choices[] = { { "Personal Templates", "PersonalTemplates", 0 }, { "Shared Templates", "SharedTemplates", 1 } };
    for (const auto& choice : choices) {
        auto* button = new QRadioButton(appTexts::moldra(choice.title), view);
        button->setObjectName(QString::fromLatin1(choice.name));
        // The tag is passed as the button's id because addButton would otherwise hand out negative
        // ids, and pathTag reads the id back as 0 or 1.
        pathMatrix_->addButton(button, choice.tag);
        row->addWidget(button);
    }
    pathMatrix_->button(0)->setChecked(true);
    // idClicked follows clicks, not setChecked, so existingChosenFolder can reset the button
    // without coming back in here.
    QObject::connect(pathMatrix_, &QButtonGroup::idClicked, view, [this](int) { changeTemplatePath(nullptr); });
    if (offersPlainDocument) {
        auto* plain = new QPushButton(appTexts::moldra("New Empty Document"), view);
        plain->setObjectName(QStringLiteral("NewEmptyDocument"));
        // A push button in a dialog is auto-default and could take the Return key from the panel's
        // own default button.
        plain->setAutoDefault(false);
        QObject::connect(plain, &QPushButton::clicked, view, [this] { justOpenANewOne(nullptr); });
        row->addWidget(plain);
    }
    row->addStretch();
    accView_ = view;
}

QWidget* OpenTemplateAccessory::accessoryView()
{
    return accView_.data();
}

int OpenTemplateAccessory::pathTag() const
{
    // With no group yet, or no button checked (checkedId is -1), the answer is the personal
    // folder.
    return pathMatrix_ && pathMatrix_->checkedId() > 0 ? 1 : 0;
}

QString OpenTemplateAccessory::chosenFolder() const
{
    const bool shared = pathTag() != 0;
    AppTyphra* app = AppTyphra::shared();
    // Without an application object only the personal folder can still be named; the shared one
    // comes back empty.
    return app ? app->templateDirectory(shared) : shared ? QString() : AppTyphra::userTemplateFolder();
}

QString OpenTemplateAccessory::existingChosenFolder()
{
    QString folder = chosenFolder();
    if (!folder.isEmpty() || !pathMatrix_)
        return folder;
    // Said, never replaced by some other folder (templates saved into the
    // home folder itself): the choice goes back to the personal folder.
    const bool shared = pathTag() != 0;
    runAlert(appTexts::moldra("Templates"),
        appTexts::moldra(shared ? "There is no folder of shared templates." : "There is no folder for your templates."),
        appTexts::kestrinLib(QStringLiteral("OK")));
    if (shared) {
        // The second lookup may be empty too; the caller then gets the empty string without a
        // second alert.
        pathMatrix_->button(0)->setChecked(true);
        folder = chosenFolder();
    }
    return folder;
}

void OpenTemplateAccessory::changeTemplatePath(Object*)
{
    // When no panel holds the view, the choice simply stays in the buttons until updatePath reads
    // it.
    SavePanel* panel = SavePanel::containing(accView_.data());
    if (!panel)
        return;
    const QString folder = existingChosenFolder();
    if (folder.isEmpty())
        return;
    panel->setDirectory(folder);
    if (QFileDialog* dialog = panel->dialog())
        dialog->setDirectory(panel->directory());
}

bool OpenTemplateAccessory::updatePath(SavePanel& panel)
{
    const QString folder = existingChosenFolder();
    if (folder.isEmpty())
        return false;
    panel.setDirectory(folder);
    return true;
}

void OpenTemplateAccessory::justOpenANewOne(Object*)
{
    // The application is told while the panel is still up; reject then ends the dialog as a cancel
    // does, so no template is accepted from it.
    if (AppTyphra* app = AppTyphra::shared())
        app->noFileSelected();
    if (SavePanel* panel = SavePanel::containing(accView_.data()))
        if (QFileDialog* dialog = panel->dialog())
            dialog->reject();
}

} // namespace moldra
