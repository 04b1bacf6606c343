#include "platform/core/errors.h"

namespace core {

Error::Error(const QString& message) : std::runtime_error(message.toStdString()) {}

void abort() { throw Abort(); }

QString messageOf(const std::exception& e) { return QString::fromUtf8(e.what()); }

} // namespace core
