/*
 * Moves texts between QString and the UTF-8 bytes of what(), and finds the user's explanation by
 * the exception's runtime type, so callers may catch a plain std::exception.
 */
#include "platform/core/errors.h"

namespace core {

Error::Error(const QString& message, const QString& explanation)
    : std::runtime_error(message.toStdString()), explanation_(explanation) {}

void abort() { throw Abort(); }

QString messageOf(const std::exception& e) { return QString::fromUtf8(e.what()); }

QString explanationOf(const std::exception& e) {
    const auto* error = dynamic_cast<const Error*>(&e);
    return error ? error->explanation() : QString();
}

QString userMessageOf(const std::exception& e) {
    const QString explanation = explanationOf(e);
    if (explanation.isEmpty()) return messageOf(e);
    // Both markers are filled in one pass, so a "%2" inside the explanation stays as text.
    return QStringLiteral("%1\n\nDetalhe técnico: %2").arg(explanation, messageOf(e));
}

} // namespace core
