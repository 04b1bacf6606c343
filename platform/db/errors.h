#pragma once
#include "platform/core/errors.h"

namespace db {

/// An error reported by the database engine; the message is the engine's raw text.
class DatabaseError : public core::Error {
public:
    DatabaseError(const QString& message, int code = 0) : core::Error(message), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

} // namespace db
