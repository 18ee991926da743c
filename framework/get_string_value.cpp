/*
 * Asks the user for one line of text and waits for the answer. runModalForString fills the field
 * and runs the panel that loadNib built; the panel's buttons call ok or revert, which stop or
 * abort that run and so decide the result.
 */
#include "framework/get_string_value.h"

#include "framework/field_panel.h"

#include "platform/modal_session.h"
#include "platform/window.h"

#include <QLineEdit>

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
    // The callbacks hold a plain pointer to the prompt, which owns the panel and so must outlive
    // their use.
    auto made = makeFieldPanel({ 320, QStringLiteral("GetStringValue"), QStringLiteral("StringField"),
                                   QStringLiteral("OK"), QStringLiteral("Revert") },
        [this] { ok(nullptr); }, [this] { revert(nullptr); });
    if (!made)
        return false;
    setStringField(made->field);
    setOkRevertMatrix(made->okRevertMatrix);
    // Taken before the move below, which leaves made->window null.
    setWindow(made->window.get());
    ownedWindow_ = std::move(made->window);
    return true;
}

std::optional<QString> GetStringValue::runModalForString(const QString& s)
{
    if (!window_ || !stringField_)
        return std::nullopt;
    stringField_->setText(s);
    // Stays empty after Revert, so that case and an empty field both end in the same test below.
    QString text;
    if (runFieldPanel(*window_, *stringField_) && stringField_)
        text = stringField_->text();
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
