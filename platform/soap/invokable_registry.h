#pragma once
// TInvokableClassRegistry: what the runtime knows about each invokable interface (namespace,
// encoding, invoke options, SOAP action template, header classes, method and parameter
// information). InvRegistry() is the one instance of the process.
//
// Entries are keyed by the interface's InterfaceInfo object. No call reports an error: a second
// RegisterInterface of the same interface, and every other call for an interface without an entry,
// has no effect. Every call and look-up takes the registry's lock; look-ups return copies.
#include "platform/soap/type_info.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <mutex>
#include <optional>

namespace soap {

/// TIntfInvokeOption values, combined as a bit set (TIntfInvokeOptions).
enum TIntfInvokeOption : unsigned {
    ioDocument = 0x1,             ///< document style, literal messages (RPC style without it)
    ioHasDefaultSOAPAction = 0x2, ///< a SOAP action template was registered
    ioHasNamespace = 0x4,         ///< the interface was registered with its own namespace
};
using TIntfInvokeOptions = unsigned;

/// The messages of an interface's operations that carry a header.
enum class THeaderMethodType { hmtAll, hmtRequest, hmtResponse };

struct HeaderEntry {
    const TypeInfo* headerClass = nullptr;
    QString name;
    QString ns;
    THeaderMethodType methodType = THeaderMethodType::hmtAll;
    bool required = false;
};

struct ParamEntry {
    QString name;
    QString externalName;
    QString attributes; ///< "[Namespace="...", ArrayItemName="..."]" or empty
    unsigned flags = 0;
};

struct MethodEntry {
    QString name;
    bool hasInfo = false; ///< RegisterMethodInfo was called for it
    QString externalName;
    QString returnAttribute; ///< "[ReturnName="..."]"
    unsigned resultFlags = 0;
    QList<ParamEntry> params; ///< in the order of their first registration
};

struct InterfaceEntry {
    const InterfaceInfo* info = nullptr;
    QUuid guid;
    QString name;
    QString unitName;
    QString ns;
    QString encoding;
    QString documentation;
    QString externalName;
    QString soapAction; ///< the action template
    TIntfInvokeOptions options = 0;
    QList<HeaderEntry> headers;
    QList<MethodEntry> methods; ///< in the order of their first registration
};

class TInvokableClassRegistry {
public:
    void RegisterInterface(const InterfaceInfo& intf, const QString& ns, const QString& encoding,
                           const QString& documentation = {}, const QString& externalName = {});
    void RegisterDefaultSOAPAction(const InterfaceInfo& intf, const QString& actionTemplate);
    void RegisterInvokeOptions(const InterfaceInfo& intf, TIntfInvokeOption option);
    /// A second registration of a header of the same name and namespace has no effect.
    void RegisterHeaderClass(const InterfaceInfo& intf, const TypeInfo& headerClass, const QString& name,
                             const QString& ns, THeaderMethodType methodType, bool required);
    /// A later call for the same operation replaces these values.
    void RegisterMethodInfo(const InterfaceInfo& intf, const QString& operation, const QString& externalName,
                            const QString& returnAttribute, unsigned resultFlags);
    /// A repeated call for the same parameter adds its flags to the earlier ones; a non-empty
    /// external name or attribute list replaces the earlier one.
    void RegisterParamInfo(const InterfaceInfo& intf, const QString& operation, const QString& param,
                           const QString& externalName, const QString& attributes, unsigned flags);

    std::optional<InterfaceEntry> GetInterfaceEntry(const InterfaceInfo& intf) const;
    /// The interface registered first with this GUID.
    const InterfaceInfo* GetInterfaceByGUID(const QUuid& guid) const;
    /// The interface of this name declared in this unit.
    const InterfaceInfo* GetInterfaceByName(const QString& name, const QString& unitName) const;
    /// The interface of this name registered last, whatever its unit.
    const InterfaceInfo* GetInterfaceByName(const QString& name) const;

    /// The registered namespace; without one, "urn:" + unit name + "-" + interface name. Empty
    /// when the interface has no entry.
    QString GetNamespaceByInterface(const InterfaceInfo& intf) const;
    QString GetEncoding(const InterfaceInfo& intf) const;
    TIntfInvokeOptions GetIntfInvokeOptions(const InterfaceInfo& intf) const;
    /// The action template with its first "%operationName%" replaced by the operation's name;
    /// empty without an entry or a template.
    QString GetActionURIOfInfo(const InterfaceInfo& intf, const QString& operation) const;
    std::optional<MethodEntry> GetMethodInfo(const InterfaceInfo& intf, const QString& operation) const;
    std::optional<ParamEntry> GetParamInfo(const InterfaceInfo& intf, const QString& operation,
                                           const QString& param) const;
    /// The name of the response's result element: the ReturnName of the method information.
    QString GetReturnName(const InterfaceInfo& intf, const QString& operation) const;
    QList<HeaderEntry> GetHeaderInfoForInterface(const InterfaceInfo& intf) const;

    int InterfaceCount() const;

private:
    InterfaceEntry* find(const InterfaceInfo& intf);
    const InterfaceEntry* find(const InterfaceInfo& intf) const;
    MethodEntry& method(InterfaceEntry& entry, const QString& operation);

    mutable std::mutex mutex_;
    QList<InterfaceEntry> entries_;
};

/// The process's invokable-interface registry, created on first use.
TInvokableClassRegistry& InvRegistry();

} // namespace soap
