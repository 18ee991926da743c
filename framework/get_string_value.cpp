#include "framework/get_string_value.h"

#include "platform/modal_session.h"
#include "platform/panel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace moldra {

MOLDRA_DEFINE_CLASS(GetStringValue, Object, 0,
    info.addAction("ok:", actionOf(&GetStringValue::ok));
    info.addAction("revert:", actionOf(&GetStringValue::revert));)

GetStringValue::GetStringValue() = default;

GetStringValue::~GetStringValue() = default;

std::shared_ptr<GetStringValue> GetStringValue::instance()
{
    // Lives to the end of the program and is never destroyed: its panel
    // must not go after the platform's own objects at exit.
    static auto* prompt = new std::shared_ptr<GetStringValue>;
    if (!*prompt) {
        *prompt = std::make_shared<GetStringValue>();
        (*prompt)->loadNib();
    }
    return *prompt;
}

bool GetStringValue::loadNib()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    auto panel = std::make_unique<Panel>(Rect(0, 0, 320, 84), TitledWindowMask);
    // A prompt that left the screen while the user switched programs would
    // end its own modal run.
    panel->setHidesOnDeactivate(false);
    panel->widget()->setObjectName(QStringLiteral("GetStringValue"));

    auto* content = new QWidget;
    auto* field = new QLineEdit(content);
    field->setObjectName(QStringLiteral("StringField"));
    auto* matrix = new QWidget(content);
    matrix->setObjectName(QStringLiteral("OkRevertMatrix"));
    auto* revertButton = new QPushButton(QStringLiteral("Revert"), matrix);
    revertButton->setObjectName(QStringLiteral("RevertButton"));
    auto* okButton = new QPushButton(QStringLiteral("OK"), matrix);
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

    setStringField(field);
    setOkRevertMatrix(matrix);
    setWindow(panel.get());
    ownedWindow_ = std::move(panel);
    return true;
}

std::optional<QString> GetStringValue::runModalForString(const QString& s)
{
    if (!window_ || !stringField_)
        return std::nullopt;
    stringField_->setText(s);
    stringField_->selectAll();
    stringField_->setFocus();
    const int answer = runModalForWindow(*window_);
    QString text;
    if (answer == RunStoppedResponse && stringField_)
        text = stringField_->text();
    window_->orderOut();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

void GetStringValue::ok(Object*)
{
    stopModal();
}

void GetStringValue::revert(Object*)
{
    abortModal();
}

} // namespace moldra
