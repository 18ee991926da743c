/*
 * Builds the start-up progress panel in code and ties its controls to the monitor's outlets. new_
 * makes the object and calls initStuff on it; loadNib creates the widgets, hands them to their
 * setters and gives the finished window away last.
 */
#include "framework/splash_time_monitor.h"

#include "framework/build_variant.h"
#include "framework/gauge_view.h"
#include "framework/version.h"
#include "platform/panel.h"

#include <QApplication>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace moldra {

MOLDRA_DEFINE_CLASS(SplashTimeMonitor, TimeMonitor, 0)

std::shared_ptr<SplashTimeMonitor> SplashTimeMonitor::new_()
{
    auto monitor = std::make_shared<SplashTimeMonitor>();
    // Called on the finished object, so virtual calls made from it reach this class's overrides,
    // which calls from a base constructor would not.
    monitor->initStuff();
    return monitor;
}

bool SplashTimeMonitor::loadNib()
{
    // Widgets need a QApplication; with none, or only a QCoreApplication, the cast gives null and
    // nothing is built.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    auto panel = std::make_unique<Panel>(centeredOnScreen(Size(360, 150)), BorderlessWindowMask);
    // The Windows build's splash ("Splash-winnt") is an ordinary window.
    const bool windows = buildVariant().isWindows();
    panel->setFloatingPanel(!windows);
    // The start-up goes on while the user looks at another program.
    panel->setHidesOnDeactivate(false);
    panel->widget()->setObjectName(windows ? QStringLiteral("Splash-winnt") : QStringLiteral("SplashTimeMonitor"));

    auto* content = new QWidget;
    auto* icon = new QToolButton(content);
    icon->setObjectName(QStringLiteral("AppIconButton"));
    icon->setIcon(QApplication::windowIcon());
    icon->setIconSize(QSize(48, 48));
    icon->setAutoRaise(true);
    icon->setFocusPolicy(Qt::NoFocus);
    auto* version = new QLabel(content);
    version->setObjectName(QStringLiteral("VersionField"));
    auto* user = new QLabel(content);
    user->setObjectName(QStringLiteral("UserNameField"));
    auto* title = new QLabel(content);
    title->setObjectName(QStringLiteral("TitleTextField"));
    auto* gauge = new GaugeView(content);
    gauge->setObjectName(QStringLiteral("GaugeView"));
    gauge->setFixedHeight(18);

    auto* layout = new QVBoxLayout(content);
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    layout->addWidget(version, 0, Qt::AlignHCenter);
    layout->addWidget(user, 0, Qt::AlignHCenter);
    // Title and gauge are added without an alignment, so they may fill the panel's width; the
    // three above are centred.
    layout->addWidget(title);
    layout->addWidget(gauge);
    panel->setContentView(content);

    setTitleTextField(title);
    setGaugeView(gauge);
    setAppIconButton(icon);
    setUserNameField(user);
    setVersionField(version);
    // Last, because the move leaves panel empty.
    setWindow(std::move(panel));
    return true;
}

void SplashTimeMonitor::setVersionField(QLabel* field)
{
    // A null field is stored too and just skips the text.
    versionField_ = field;
    if (field)
        field->setText(Version::new_()->versionString());
}

} // namespace moldra
