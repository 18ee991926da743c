// The program's version text, as the info panel and the splash panel show it.
#pragma once

#include "platform/object.h"

#include <QString>

#include <memory>

class QLineEdit;
class QWidget;

namespace moldra {

class Version : public Object {
    MOLDRA_OBJECT(Version)
public:
    Version();
    ~Version() override;

    // The one version object, made on first use with its fields filled.
    static std::shared_ptr<Version> new_();

    // Builds the fields of the version panel "Version": the major and minor
    // version numbers and the date of the build. False without a
    // QApplication (no widgets can be made).
    bool loadNib();

    // "V%1d rev:%1.1f %@": the major field's integer value, the minor
    // field's value with one decimal and the date field's text, for example
    // "V3 rev:1.2 Jun 4 2024". A missing field counts as 0 or empty.
    QString versionString() const;

    // Outlets; the version object owns the fields it built.
    QLineEdit* minorVersionField() const { return minorVersionField_; }
    void setMinorVersionField(QLineEdit* field) { minorVersionField_ = field; }
    QLineEdit* majorVersionField() const { return majorVersionField_; }
    void setMajorVersionField(QLineEdit* field) { majorVersionField_ = field; }
    QLineEdit* dateField() const { return dateField_; }
    void setDateField(QLineEdit* field) { dateField_ = field; }

private:
    QLineEdit* minorVersionField_ = nullptr;
    QLineEdit* majorVersionField_ = nullptr;
    QLineEdit* dateField_ = nullptr;
    std::unique_ptr<QWidget> panel_;
};

} // namespace moldra
