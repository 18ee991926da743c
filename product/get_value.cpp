#include "product/get_value.h"

#include "product/app_typhra_texts.h"

#include "platform/modal_session.h"
#include "platform/panel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace moldra {

MOLDRA_DEFINE_CLASS(GetValue, EditorController, 0,
    info.addAction("ok:", actionOf(&EditorController::ok));
    info.addAction("revert:", actionOf(&EditorController::revert));)

GetValue::GetValue() = default;

GetValue::~GetValue() = default;

std::shared_ptr<GetValue> GetValue::new_()
{
    // Never destroyed: its panel must not go after the platform's own
    // objects at exit.
    static auto* panel = new std::shared_ptr<GetValue>;
    if (!*panel) {
        auto made = std::make_shared<GetValue>();
        if (!made->loadNib())
            return nullptr;
        *panel = made;
    }
    return *panel;
}

bool GetValue::loadNib()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    auto panel = std::make_unique<Panel>(Rect(0, 0, 240, 84), TitledWindowMask);
    panel->setHidesOnDeactivate(false);
    panel->widget()->setObjectName(QStringLiteral("GetValue"));
    auto* content = new QWidget;
    auto* field = new QLineEdit(content);
    field->setObjectName(QStringLiteral("NumberField"));
    field->setValidator(new QIntValidator(field));
    auto* matrix = new QWidget(content);
    matrix->setObjectName(QStringLiteral("OkRevertMatrix"));
    auto* revertButton = new QPushButton(appTexts::kestrinLib(QStringLiteral("Revert")), matrix);
    revertButton->setObjectName(QStringLiteral("RevertButton"));
    auto* okButton = new QPushButton(appTexts::kestrinLib(QStringLiteral("OK")), matrix);
    okButton->setObjectName(QStringLiteral("OKButton"));
    auto* buttons = new QHBoxLayout(matrix);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    buttons->addWidget(revertButton);
    buttons->addWidget(okButton);
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(field);
    layout->addWidget(matrix);
    QObject::connect(okButton, &QPushButton::clicked, content, [this] { ok(nullptr); });
    QObject::connect(field, &QLineEdit::returnPressed, content, [this] { ok(nullptr); });
    QObject::connect(revertButton, &QPushButton::clicked, content, [this] { revert(nullptr); });
    panel->setContentView(content);
    numberField_ = field;
    setOkRevertMatrix(matrix);
    setWindow(panel.get());
    ownedWindow_ = std::move(panel);
    return true;
}

int GetValue::runModal()
{
    Window* panel = window();
    if (!panel || !numberField_)
        return -1;
    numberField_->selectAll();
    numberField_->setFocus();
    const int answer = runModalForWindow(*panel);
    const int value = answer == RunStoppedResponse ? numberField_->text().toInt() : -1;
    panel->orderOut();
    return value;
}

} // namespace moldra
