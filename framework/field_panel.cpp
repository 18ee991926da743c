/*
 * Builds a small prompt with one text field and Revert and OK buttons, and runs it modally.
 * makeFieldPanel wires the widgets to the caller's two callbacks; runFieldPanel then blocks until
 * the modal run ends, which the callbacks have to bring about.
 */
#include "framework/field_panel.h"

#include "platform/modal_session.h"
#include "platform/panel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace moldra {

std::optional<FieldPanel> makeFieldPanel(const FieldPanelLook& look, std::function<void()> ok,
    std::function<void()> revert)
{
    // Widgets need a QApplication; with no application, or only a QCoreApplication, the cast gives
    // null and the caller gets no panel.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return std::nullopt;
    auto panel = std::make_unique<Panel>(Rect(0, 0, look.width, 84), TitledWindowMask);
    // A prompt that left the screen while the user switched programs would
    // end its own modal run.
    panel->setHidesOnDeactivate(false);
    panel->widget()->setObjectName(look.panelName);

    auto* content = new QWidget;
    auto* field = new QLineEdit(content);
    field->setObjectName(look.fieldName);
    auto* matrix = new QWidget(content);
    matrix->setObjectName(QStringLiteral("OkRevertMatrix"));
    auto* revertButton = new QPushButton(look.revertTitle, matrix);
    revertButton->setObjectName(QStringLiteral("RevertButton"));
    auto* okButton = new QPushButton(look.okTitle, matrix);
    okButton->setObjectName(QStringLiteral("OKButton"));
    auto* buttons = new QHBoxLayout(matrix);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    buttons->addWidget(revertButton);
    buttons->addWidget(okButton);
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(field);
    layout->addWidget(matrix);

    // With content as the context object, Qt drops these connections when content is destroyed.
    // Return in the field counts as OK.
    QObject::connect(okButton, &QPushButton::clicked, content, ok);
    QObject::connect(field, &QLineEdit::returnPressed, content, ok);
    QObject::connect(revertButton, &QPushButton::clicked, content, revert);
    panel->setContentView(content);
    return FieldPanel { std::move(panel), field, matrix };
}

bool runFieldPanel(Window& panel, QLineEdit& field)
{
    field.selectAll();
    field.setFocus();
    // Any response but RunStoppedResponse, such as an abort, counts as not confirmed; the panel is
    // ordered out either way.
    const bool stopped = runModalForWindow(panel) == RunStoppedResponse;
    panel.orderOut();
    return stopped;
}

} // namespace moldra
