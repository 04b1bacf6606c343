#pragma once
// IInvokable, the base of every service port interface, and IXMLDocument, a whole XML fragment
// carried by a property.
#include <QString>
#include <memory>

namespace soap {

class IInvokable {
public:
    virtual ~IInvokable() = default;
};

class IXMLDocument {
public:
    virtual ~IXMLDocument() = default;
    virtual QString XML() const = 0;
};

/// XML documents are shared, not owned by the data objects that reference them.
using IXMLDocumentPtr = std::shared_ptr<IXMLDocument>;

} // namespace soap
