/*
 * Compares attribute values and converts them between forms by type code. The functions rest on
 * the variant's order: the index of the held alternative is the type code, with 0 for the empty
 * value, so reordering the alternatives would change what typeOf and convertTo answer.
 */
#include "platform/attribute_value.h"

namespace moldra {

std::optional<ValueType> valueTypeFromCode(int code)
{
    if (code < int(ValueType::Int) || code > int(ValueType::String))
        return std::nullopt;
    return ValueType(code);
}

bool AttributeValue::operator==(const AttributeValue& other) const
{
    // Int 1 and true differ here, though convertTo turns one into the other. Past this test both
    // sides hold the same form, so the other side's pointers below are not null.
    if (value_.index() != other.value_.index())
        return false;
    // Qt counts a null byte array or string equal to an empty one; a getter
    // answering null is a different answer from one answering "".
    if (auto* bytes = getIf<QByteArray>())
        return bytes->isNull() == other.getIf<QByteArray>()->isNull() && *bytes == *other.getIf<QByteArray>();
    if (auto* text = getIf<QString>())
        return text->isNull() == other.getIf<QString>()->isNull() && *text == *other.getIf<QString>();
    return value_ == other.value_;
}

std::optional<ValueType> typeOf(const AttributeValue& value)
{
    return valueTypeFromCode(int(value.variant().index()));
}

AttributeValue zeroValue(ValueType type)
{
    switch (type) {
    case ValueType::Int:
        return 0;
    case ValueType::Float:
        return 0.0f;
    case ValueType::Bool:
        return false;
    case ValueType::Color:
    case ValueType::ColorPair:
        return {};
    case ValueType::Size:
        return Size();
    case ValueType::Point:
        return Point();
    case ValueType::Rect:
        return Rect();
    case ValueType::CString:
        return QByteArray();
    case ValueType::Object:
        return ObjectPtr();
    case ValueType::String:
        return QString();
    }
    return {};
}

std::optional<AttributeValue> convertTo(const AttributeValue& value, ValueType type)
{
    const std::optional<ValueType> held = typeOf(value);
    // An empty value has no form, so it converts to none.
    if (!held)
        return std::nullopt;
    if (*held == type)
        return value;
    // Not always reversible: 5 becomes true, and true goes back as 1.
    if (type == ValueType::Bool && *held == ValueType::Int)
        return AttributeValue(*value.getIf<int>() != 0);
    if (type == ValueType::Int && *held == ValueType::Bool)
        return AttributeValue(*value.getIf<bool>() ? 1 : 0);
    if (type == ValueType::Point && *held == ValueType::Size) {
        const Size s = *value.getIf<Size>();
        return AttributeValue(Point(s.width, s.height));
    }
    if (type == ValueType::Size && *held == ValueType::Point) {
        const Point p = *value.getIf<Point>();
        return AttributeValue(Size(p.x, p.y));
    }
    // An int asked for as a float also ends here, so a caller must handle none.
    return std::nullopt;
}

} // namespace moldra
