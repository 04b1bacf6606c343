/*
 * Builds the attribute list of a header element, mustUnderstand before actor; with neither set the
 * list is empty.
 */
#include "platform/soap/soap_header.h"

namespace soap {

QList<QPair<QString, QString>> TSOAPHeader::HeaderAttributes() const {
    QList<QPair<QString, QString>> attributes;
    if (FMustUnderstand) attributes.append({QStringLiteral("mustUnderstand"), QStringLiteral("1")});
    if (!FActor.isEmpty()) attributes.append({QStringLiteral("actor"), FActor});
    return attributes;
}

} // namespace soap
