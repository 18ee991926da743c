/*
 * Builds a small read-only panel in code, fills it with the login name and the version text, and
 * brings it forward on request. new_ runs loadNib and then customize, since the second writes into
 * the fields made by the first. Each call to new_ makes a separate panel, owned by the Info it
 * returns.
 */
#include "product/info.h"

#include "product/app_typhra_texts.h"

#include "framework/app_kestrin.h"
#include "framework/version.h"
#include "platform/application.h"
#include "platform/panel.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <pwd.h>
#include <unistd.h>

namespace moldra {

MOLDRA_DEFINE_CLASS(Info, EditorController, 0,
    info.addAction("showPanel:", actionOf(&Info::showPanel));
    info.addAction("help:", actionOf(&Info::help));)

QString loginName()
{
    // Looks up the effective user, not the real one. The entry lies in storage that a later
    // getpwuid call may overwrite, so the name is copied into a QString at once.
    if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER");
}

Info::Info() = default;

Info::~Info() = default;

std::shared_ptr<Info> Info::new_()
{
    auto info = std::make_shared<Info>();
    if (!info->loadNib())
        return nullptr;
    info->customize();
    return info;
}

bool Info::loadNib()
{
    // Widgets need a QApplication; with a plain QCoreApplication, or none at all, the cast gives
    // null and no panel is built.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    auto panel = std::make_unique<Panel>(Rect(0, 0, 340, 150), TitledWindowMask | ClosableWindowMask);
    panel->setTitle(appTexts::moldra(QStringLiteral("Info")));
    panel->widget()->setObjectName(QStringLiteral("Info"));
    auto* content = new QWidget;
    auto* name = new QLabel(QStringLiteral("Moldra"), content);
    QFont big = name->font();
    // Scaled from the label's own font, so a 10 point default gives a 16 point title.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    name->setFont(big);
    auto* you = new QLineEdit(content);
    you->setObjectName(QStringLiteral("YouAreField"));
    you->setReadOnly(true);
    auto* version = new QLineEdit(content);
    version->setObjectName(QStringLiteral("VersionField"));
    version->setReadOnly(true);
    auto* fields = new QFormLayout;
    fields->addRow(appTexts::moldra(QStringLiteral("You are:")), you);
    fields->addRow(appTexts::moldra(QStringLiteral("Version:")), version);
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(name);
    layout->addLayout(fields);
    panel->setContentView(content);
    youAreField_ = you;
    versionField_ = version;
    setWindow(panel.get());
    // setWindow comes first because the local pointer is null after the move.
    ownedWindow_ = std::move(panel);
    return true;
}

void Info::customize()
{
    if (youAreField_)
        youAreField_->setText(loginName());
    if (versionField_)
        if (std::shared_ptr<Version> version = Version::new_())
            versionField_->setText(version->versionString());
}

void Info::showIt()
{
    if (Window* panel = window())
        panel->makeKeyAndOrderFront();
}

void Info::showPanel(Object*)
{
    showIt();
}

void Info::help(Object* sender)
{
    // Does nothing when the shared application is not an AppKestrin.
    if (auto* app = dynamic_cast<AppKestrin*>(Application::shared()))
        app->help(sender);
}

} // namespace moldra
