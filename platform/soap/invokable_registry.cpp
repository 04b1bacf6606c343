/*
 * Keeps a list of interface entries that registration calls fill and look-ups search linearly by
 * the address of the InterfaceInfo. The private helpers find and method take no lock and hand out
 * pointers or references into the lists, so the public calls lock the mutex first and use the
 * result before releasing it. RegisterInterface has to come before the other registrations for an
 * interface, since these do nothing when find returns null. GetParamInfo and GetReturnName take no
 * lock of their own but work on the copy that GetMethodInfo returns.
 */
#include "platform/soap/invokable_registry.h"

#include "platform/soap/attributes.h"

namespace soap {

namespace {
constexpr QLatin1String kOperationName("%operationName%");
}

// The caller must hold the mutex. The pointer refers to an element of entries_, and a later append
// may move it, so it must not be kept beyond the lock.
InterfaceEntry* TInvokableClassRegistry::find(const InterfaceInfo& intf) {
    for (auto& entry : entries_)
        if (entry.info == &intf) return &entry;
    return nullptr;
}

const InterfaceEntry* TInvokableClassRegistry::find(const InterfaceInfo& intf) const {
    for (const auto& entry : entries_)
        if (entry.info == &intf) return &entry;
    return nullptr;
}

// Finds the operation or appends a bare entry for it, so method and parameter information may
// arrive in either order. The reference is good only until the next append to entry.methods, and
// the caller must hold the mutex.
MethodEntry& TInvokableClassRegistry::method(InterfaceEntry& entry, const QString& operation) {
    for (auto& m : entry.methods)
        if (m.name == operation) return m;
    MethodEntry m;
    m.name = operation;
    entry.methods.append(m);
    return entry.methods.last();
}

void TInvokableClassRegistry::RegisterInterface(const InterfaceInfo& intf, const QString& ns,
                                                const QString& encoding, const QString& documentation,
                                                const QString& externalName) {
    std::lock_guard lock(mutex_);
    // The first registration wins: a repeat leaves its namespace, encoding and names as they are,
    // along with the headers and methods added since.
    if (find(intf)) return;
    InterfaceEntry entry;
    entry.info = &intf;
    entry.guid = QUuid::fromString(QLatin1String(intf.guid));
    entry.name = QString::fromUtf8(intf.name);
    entry.unitName = QString::fromUtf8(intf.unitName);
    entry.ns = ns;
    // The flag, not the stored text, later tells GetNamespaceByInterface whether to return ns or
    // build a "urn:" name, so an empty namespace must leave it unset.
    if (!ns.isEmpty()) entry.options |= ioHasNamespace;
    entry.encoding = encoding;
    entry.documentation = documentation;
    entry.externalName = externalName;
    entries_.append(entry);
}

void TInvokableClassRegistry::RegisterDefaultSOAPAction(const InterfaceInfo& intf, const QString& actionTemplate) {
    std::lock_guard lock(mutex_);
    if (InterfaceEntry* entry = find(intf)) {
        entry->soapAction = actionTemplate;
        entry->options |= ioHasDefaultSOAPAction;
    }
}

void TInvokableClassRegistry::RegisterInvokeOptions(const InterfaceInfo& intf, TIntfInvokeOption option) {
    std::lock_guard lock(mutex_);
    // Options accumulate: adding ioDocument (0x1) to an entry that has ioHasNamespace (0x4) gives
    // 0x5.
    if (InterfaceEntry* entry = find(intf)) entry->options |= option;
}

void TInvokableClassRegistry::RegisterHeaderClass(const InterfaceInfo& intf, const TypeInfo& headerClass,
                                                  const QString& name, const QString& ns,
                                                  THeaderMethodType methodType, bool required) {
    std::lock_guard lock(mutex_);
    InterfaceEntry* entry = find(intf);
    if (!entry) return;
    // Like every other registration, a header is recorded once: the units register again when the module is
    // initialised anew in the same process.
    for (const HeaderEntry& h : entry->headers)
        if (h.name == name && h.ns == ns) return;
    entry->headers.append({&headerClass, name, ns, methodType, required});
}

void TInvokableClassRegistry::RegisterMethodInfo(const InterfaceInfo& intf, const QString& operation,
                                                 const QString& externalName, const QString& returnAttribute,
                                                 unsigned resultFlags) {
    std::lock_guard lock(mutex_);
    InterfaceEntry* entry = find(intf);
    if (!entry) return;
    MethodEntry& m = method(*entry, operation);
    // Sets this entry apart from one that RegisterParamInfo created, where hasInfo stays false and
    // the other values keep their defaults.
    m.hasInfo = true;
    m.externalName = externalName;
    m.returnAttribute = returnAttribute;
    m.resultFlags = resultFlags;
}

void TInvokableClassRegistry::RegisterParamInfo(const InterfaceInfo& intf, const QString& operation,
                                                const QString& param, const QString& externalName,
                                                const QString& attributes, unsigned flags) {
    std::lock_guard lock(mutex_);
    InterfaceEntry* entry = find(intf);
    if (!entry) return;
    MethodEntry& m = method(*entry, operation);
    for (auto& p : m.params) {
        if (p.name != param) continue;
        if (!externalName.isEmpty()) p.externalName = externalName;
        if (!attributes.isEmpty()) p.attributes = attributes;
        // Flags are only added: 0x1 followed by 0x4 leaves 0x5, and a later call with 0 clears
        // nothing.
        p.flags |= flags;
        return;
    }
    m.params.append({param, externalName, attributes, flags});
}

std::optional<InterfaceEntry> TInvokableClassRegistry::GetInterfaceEntry(const InterfaceInfo& intf) const {
    std::lock_guard lock(mutex_);
    // The copy is made while the lock is held, so the caller can read it while other threads go on
    // registering.
    if (const InterfaceEntry* entry = find(intf)) return *entry;
    return std::nullopt;
}

const InterfaceInfo* TInvokableClassRegistry::GetInterfaceByGUID(const QUuid& guid) const {
    std::lock_guard lock(mutex_);
    for (const auto& entry : entries_)
        if (entry.guid == guid) return entry.info;
    return nullptr;
}

const InterfaceInfo* TInvokableClassRegistry::GetInterfaceByName(const QString& name, const QString& unitName) const {
    std::lock_guard lock(mutex_);
    for (const auto& entry : entries_)
        if (entry.name == name && entry.unitName == unitName) return entry.info;
    return nullptr;
}

const InterfaceInfo* TInvokableClassRegistry::GetInterfaceByName(const QString& name) const {
    std::lock_guard lock(mutex_);
    // Walks from the newest entry back, so among interfaces of the same name in different units
    // the latest registration is returned.
    for (auto it = entries_.crbegin(); it != entries_.crend(); ++it)
        if (it->name == name) return it->info;
    return nullptr;
}

QString TInvokableClassRegistry::GetNamespaceByInterface(const InterfaceInfo& intf) const {
    std::lock_guard lock(mutex_);
    const InterfaceEntry* entry = find(intf);
    if (!entry) return {};
    if (entry->options & ioHasNamespace) return entry->ns;
    // For example, unit "Orders" and interface "IOrders" give "urn:Orders-IOrders".
    return QStringLiteral("urn:") + entry->unitName + QLatin1Char('-') + entry->name;
}

QString TInvokableClassRegistry::GetEncoding(const InterfaceInfo& intf) const {
    std::lock_guard lock(mutex_);
    const InterfaceEntry* entry = find(intf);
    return entry ? entry->encoding : QString();
}

TIntfInvokeOptions TInvokableClassRegistry::GetIntfInvokeOptions(const InterfaceInfo& intf) const {
    std::lock_guard lock(mutex_);
    const InterfaceEntry* entry = find(intf);
    return entry ? entry->options : 0;
}

QString TInvokableClassRegistry::GetActionURIOfInfo(const InterfaceInfo& intf, const QString& operation) const {
    std::lock_guard lock(mutex_);
    const InterfaceEntry* entry = find(intf);
    if (!entry) return {};
    QString action = entry->soapAction;
    // With the template "urn:x#%operationName%" and operation "Add" the result is "urn:x#Add". A
    // template without the placeholder gives -1 here and is returned unchanged, so all operations
    // then share one action.
    const qsizetype at = action.indexOf(kOperationName);
    if (at >= 0) action.replace(at, kOperationName.size(), operation);
    return action;
}

std::optional<MethodEntry> TInvokableClassRegistry::GetMethodInfo(const InterfaceInfo& intf,
                                                                  const QString& operation) const {
    std::lock_guard lock(mutex_);
    // An operation known only through RegisterParamInfo is returned too; hasInfo tells the two
    // cases apart.
    if (const InterfaceEntry* entry = find(intf))
        for (const auto& m : entry->methods)
            if (m.name == operation) return m;
    return std::nullopt;
}

std::optional<ParamEntry> TInvokableClassRegistry::GetParamInfo(const InterfaceInfo& intf, const QString& operation,
                                                                const QString& param) const {
    // GetMethodInfo locks the mutex itself. A std::mutex must not be locked again by the thread
    // that holds it, so no lock may be taken before this call.
    const std::optional<MethodEntry> m = GetMethodInfo(intf, operation);
    if (m)
        for (const auto& p : m->params)
            if (p.name == param) return p;
    return std::nullopt;
}

QString TInvokableClassRegistry::GetReturnName(const InterfaceInfo& intf, const QString& operation) const {
    const std::optional<MethodEntry> m = GetMethodInfo(intf, operation);
    return m ? AttributeValue(m->returnAttribute, QStringLiteral("ReturnName")) : QString();
}

QList<HeaderEntry> TInvokableClassRegistry::GetHeaderInfoForInterface(const InterfaceInfo& intf) const {
    std::lock_guard lock(mutex_);
    const InterfaceEntry* entry = find(intf);
    return entry ? entry->headers : QList<HeaderEntry>();
}

int TInvokableClassRegistry::InterfaceCount() const {
    std::lock_guard lock(mutex_);
    return int(entries_.size());
}

TInvokableClassRegistry& InvRegistry() {
    // A function-local static is constructed once, on the first call, even with several threads,
    // so registrations run from other units' static initialisers find it ready.
    static TInvokableClassRegistry registry;
    return registry;
}

} // namespace soap
