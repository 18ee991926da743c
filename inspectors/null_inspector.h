// The empty inspector that fills a bay when no inspector applies. Its title
// is one blank, so the panel's title goes blank while it shows.
#pragma once

#include "inspectors/inspector.h"

namespace moldra {

class NullInspector : public InspectorGV {
    MOLDRA_OBJECT(NullInspector)
public:
    NullInspector();
    ~NullInspector() override;

    QString inspectorName() const override { return QStringLiteral(" "); }
    void loadValuesIntoTYG(Graphic*) override {}
    bool isDirty() const { return false; }
    void setBlankButton(QWidget* button) { blankButton_ = button; }

protected:
    QWidget* makeInterface() override;

private:
    QPointer<QWidget> blankButton_;
};

} // namespace moldra
