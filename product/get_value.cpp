/*
 * Keeps one number panel for the whole process and runs it modally over its single field. The
 * window, the field and the OK/Revert matrix come from makeFieldPanel; loadNib wires them to this
 * controller, and runModal reads the field once the panel has ended.
 */
#include "product/get_value.h"

#include "product/app_typhra_texts.h"

#include "framework/field_panel.h"

#include "platform/window.h"

#include <QIntValidator>
#include <QLineEdit>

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
        // The slot is filled after loading succeeds, so a failed load answers null and the next
        // call tries again.
        if (!made->loadNib())
            return nullptr;
        *panel = made;
    }
    return *panel;
}

bool GetValue::loadNib()
{
    auto made = makeFieldPanel(
        { 240, QStringLiteral("GetValue"), QStringLiteral("NumberField"), appTexts::kestrinLib(QStringLiteral("OK")),
            appTexts::kestrinLib(QStringLiteral("Revert")) },
        [this] { ok(nullptr); }, [this] { revert(nullptr); });
    if (!made)
        return false;
    made->field->setValidator(new QIntValidator(made->field));
    numberField_ = made->field;
    setOkRevertMatrix(made->okRevertMatrix);
    setWindow(made->window.get());
    // Moving the unique_ptr hands over ownership and leaves the address unchanged, so the pointer
    // given to setWindow above stays valid.
    ownedWindow_ = std::move(made->window);
    return true;
}

int GetValue::runModal()
{
    Window* panel = window();
    if (!panel || !numberField_)
        return -1;
    return runFieldPanel(*panel, *numberField_) ? numberField_->text().toInt() : -1;
}

} // namespace moldra
