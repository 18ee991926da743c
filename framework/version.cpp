#include "framework/version.h"

#include "platform/format.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace moldra {

MOLDRA_DEFINE_CLASS(Version, Object, 0)

namespace {

// The release this source is.
constexpr int majorVersion = 0;
constexpr double minorVersion = 1.0;

} // namespace

Version::Version() = default;

Version::~Version() = default;

std::shared_ptr<Version> Version::new_()
{
    // Never destroyed: its fields must not outlive the QApplication's end.
    static auto* version = new std::shared_ptr<Version>;
    if (!*version) {
        *version = std::make_shared<Version>();
        (*version)->loadNib();
    }
    return *version;
}

bool Version::loadNib()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    panel_ = std::make_unique<QWidget>();
    panel_->setObjectName(QStringLiteral("Version"));
    auto* layout = new QVBoxLayout(panel_.get());
    auto field = [&](const QString& text) {
        auto* f = new QLineEdit(text, panel_.get());
        f->setReadOnly(true);
        layout->addWidget(f);
        return f;
    };
    setMajorVersionField(field(QString::number(majorVersion)));
    setMinorVersionField(field(QString::number(minorVersion, 'f', 1)));
    // The compiler's "Mmm dd yyyy" pads a one-digit day with a space.
    setDateField(field(QStringLiteral(__DATE__).simplified()));
    return true;
}

QString Version::versionString() const
{
    // As a text field reads its value: "3.0" is the integer 3; text that is
    // no number reads as 0.
    const double majorValue = majorVersionField_ ? majorVersionField_->text().trimmed().toDouble() : 0.0;
    const int major = std::isfinite(majorValue) ? int(std::clamp(std::trunc(majorValue), -2147483648.0, 2147483647.0)) : 0;
    const float minor = minorVersionField_ ? minorVersionField_->text().trimmed().toFloat() : 0.0f;
    const QString date = dateField_ ? dateField_->text() : QString();
    return stringWithFormat(QStringLiteral("V%1d rev:%1.1f %@"), major, minor, date);
}

} // namespace moldra
