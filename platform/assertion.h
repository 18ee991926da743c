// Internal consistency checks. A failed check throws InternalInconsistencyError,
// which leaves the operation at once; the object keeps whatever state it had
// reached. The exception names where the check failed so that a report of it
// can be traced to the code.
#pragma once

#include <QString>

#include <stdexcept>
#include <string>

namespace moldra {

class Object;

class InternalInconsistencyError : public std::logic_error {
public:
    // `method` and `source` name the operation and the class or file that
    // checked; `object` is the object whose state was found inconsistent.
    InternalInconsistencyError(std::string method, const Object* object, std::string source, const QString& description);

    const std::string& method() const { return method_; }
    // Not owned; it may be gone by the time the exception is examined, so
    // its class name is kept apart.
    const Object* object() const { return object_; }
    const std::string& objectClassName() const { return objectClassName_; }
    const std::string& source() const { return source_; }
    // The system's own text of the failure, e.g. "Fault in Undo system: Code 4".
    QString description() const { return QString::fromUtf8(what()); }

private:
    std::string method_;
    const Object* object_;
    std::string objectClassName_;
    std::string source_;
};

// Throws InternalInconsistencyError.
[[noreturn]] void handleFailure(std::string method, const Object* object, std::string source, const QString& description);

} // namespace moldra
