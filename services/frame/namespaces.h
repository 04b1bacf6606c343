#pragma once
// Namespace settings of the service models. A model description names them as @Name; the parts of
// a namespace that are fixed ("2004/07/" and the CLR namespace of a data contract, "urn:"
// namespaces) are written in the description itself.
namespace services::frame {

/// The service tooling's default namespace: the interface namespace of the freight-load family,
/// the risk-management service and the document-copy, invoice-care and route-planning services.
inline constexpr char InterfaceNamespace[] = "http://tempuri.org/";
/// Base of the data-contract namespaces; a data contract of CLR namespace X lives in
/// DataContractBase + "2004/07/" + X.
inline constexpr char DataContractBase[] = "http://schemas.datacontract.org/";
/// The serialization-arrays namespace (ArrayOfstring, ArrayOfint, ArrayOfanyType).
inline constexpr char SerializationArrays[] = "http://schemas.microsoft.com/2003/10/Serialization/Arrays";
/// The message namespace.
inline constexpr char MessageNamespace[] = "http://schemas.microsoft.com/Message";
/// The payment-card service's own namespace (installation setting).
inline constexpr char PaymentCardNamespace[] = "http://payment-card.invalid/";
/// The traceability service's own namespace (installation setting).
inline constexpr char TraceabilityNamespace[] = "http://traceability.invalid/";
/// Scheme and host of the trip-monitoring provider (installation setting); the service's path
/// follows it in the description.
inline constexpr char TripMonitoringHost[] = "http://trip-monitoring.invalid";

} // namespace services::frame
