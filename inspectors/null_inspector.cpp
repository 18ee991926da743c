/*
 * Supplies a bare widget of 240 by 120 pixels as the interface, with no controls to fill or read.
 */
#include "inspectors/null_inspector.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(NullInspector, InspectorGV, 0)

NullInspector::NullInspector() = default;

NullInspector::~NullInspector() = default;

QWidget* NullInspector::makeInterface()
{
    auto* blank = new QWidget;
    blank->setObjectName(QStringLiteral("NullInspector"));
    blank->resize(240, 120);
    return blank;
}

} // namespace moldra
