#pragma once
// Exception types shared by every layer.
#include <QString>
#include <stdexcept>

namespace core {

/// An error with a user-readable message (UTF-8 in what()). An error whose message is a technical text (a
/// database engine's, in English) also carries the explanation the user is shown, in Portuguese; the message then
/// stays the technical detail.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message, const QString& explanation = {});
    QString message() const { return QString::fromUtf8(what()); }
    /// What the user is told instead of the message; empty when the message itself is meant for the user.
    QString explanation() const { return explanation_; }

private:
    QString explanation_;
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

/// The explanation an exception carries for the user (see Error::explanation); empty when it has none.
QString explanationOf(const std::exception& e);

/// The whole text for the user where only one text can be shown (a message box, a line of output): the
/// explanation followed by the technical detail, or the message when there is no explanation.
QString userMessageOf(const std::exception& e);

} // namespace core
