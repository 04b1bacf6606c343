#pragma once
// Reading the attribute lists of method and parameter registrations, such as
// [ReturnName="AdicionarCargaResult"] or [Namespace="urn:x", ArrayItemName="Pedido"].
#include <QString>

namespace soap {

/// The value of `key` in an attribute list; empty when the list does not name it.
QString AttributeValue(const QString& attributes, const QString& key);

} // namespace soap
