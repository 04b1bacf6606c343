#pragma once
// Exception types shared by every layer.
#include <QString>
#include <stdexcept>

namespace core {

/// An error with a user-readable message (UTF-8 in what()).
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

/// A silent cancel: stops an operation after its message was shown; guards swallow it.
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

/// Raises a silent cancel.
[[noreturn]] void abort();

/// The message of any exception, decoded from UTF-8.
QString messageOf(const std::exception& e);

} // namespace core
