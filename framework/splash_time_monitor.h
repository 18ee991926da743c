// The start-up panel: a progress window that floats above the others and
// also shows the program's version.
#pragma once

#include "framework/time_monitor.h"

class QLabel;

namespace moldra {

class SplashTimeMonitor : public TimeMonitor {
    MOLDRA_OBJECT(SplashTimeMonitor)
public:
    // A new splash panel with its window built.
    static std::shared_ptr<SplashTimeMonitor> new_();

    // Builds the floating panel "SplashTimeMonitor": the icon, the title
    // line, the gauge, the version and a user-name field nothing fills.
    bool loadNib() override;

    QLabel* userNameField() const { return userNameField_; }
    void setUserNameField(QLabel* field) { userNameField_ = field; }
    QLabel* versionField() const { return versionField_; }
    // Stores the field and shows the program's version text in it.
    void setVersionField(QLabel* field);

protected:
    QString interfaceName() const override { return QStringLiteral("SplashTimeMonitor"); }

private:
    QLabel* userNameField_ = nullptr;
    QLabel* versionField_ = nullptr;
};

} // namespace moldra
