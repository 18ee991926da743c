/*
 * Raises failed consistency checks as exceptions: the text is held as UTF-8 in the standard error
 * base, and the class name is copied at construction, empty when no object is given.
 */
#include "platform/assertion.h"

#include "platform/object.h"

namespace moldra {

InternalInconsistencyError::InternalInconsistencyError(
    std::string method, const Object* object, std::string source, const QString& description)
    : std::logic_error(description.toStdString())
    , method_(std::move(method))
    , object_(object)
    , objectClassName_(object ? object->className() : std::string())
    , source_(std::move(source))
{
}

void handleFailure(std::string method, const Object* object, std::string source, const QString& description)
{
    throw InternalInconsistencyError(std::move(method), object, std::move(source), description);
}

} // namespace moldra
