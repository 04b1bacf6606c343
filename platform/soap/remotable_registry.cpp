/*
 * Maps types to XML names and back through one list of entries in registration order. The
 * constructor puts the XML Schema types in first; RegisterXSClass and RegisterXSInfo then append
 * through add, which drops repeats. Look-ups scan from the front, so the order of registration
 * decides which entry answers when several match. The private add takes no lock, so its callers
 * hold the mutex, except the constructor, whose object no other thread can reach yet.
 */
#include "platform/soap/remotable_registry.h"

namespace soap {

const char XMLSchemaNamespace[] = "http://www.w3.org/2001/XMLSchema";

TRemotableTypeRegistry::TRemotableTypeRegistry() {
    struct Builtin {
        const TypeInfo* type;
        const char* xmlName;
    };
    // Only the addresses of the TypeInfo objects are stored, so the table can be a compile-time
    // constant.
    static constexpr Builtin scalars[] = {
        {&meta::String, "string"},   {&meta::Integer, "int"},    {&meta::SmallInt, "short"},
        {&meta::Byte, "unsignedByte"}, {&meta::Int64, "long"},   {&meta::Double, "double"},
        {&meta::Boolean, "boolean"}, {&meta::Variant, "anyType"},
    };
    const QString xsd = QString::fromLatin1(XMLSchemaNamespace);
    for (const Builtin& b : scalars)
        add(*b.type, false, xsd, QString::fromLatin1(b.xmlName), {}, true, TObjMultiOptions::ocDefault);
    // These two are registered as classes, so URIToClass finds "dateTime" and "decimal", while the
    // scalars above are found only through URIToInfo.
    add(meta::TXSDateTime, true, xsd, QStringLiteral("dateTime"), {}, true, TObjMultiOptions::ocDefault);
    add(meta::TXSDecimal, true, xsd, QStringLiteral("decimal"), {}, true, TObjMultiOptions::ocDefault);
}

void TRemotableTypeRegistry::add(const TypeInfo& type, bool isClass, const QString& ns, const QString& name,
                                 const QString& externalName, bool scalar, TObjMultiOptions multiRef) {
    // Both the type and the name must match. One type may therefore have several entries under
    // different names, but repeating a name with another namespace or external name changes
    // nothing.
    for (const auto& entry : entries_)
        if (entry.type == &type && entry.name == name) return;
    RemotableEntry entry;
    entry.type = &type;
    entry.isClass = isClass;
    entry.ns = ns;
    entry.name = name;
    entry.externalName = externalName;
    entry.scalar = scalar;
    entry.multiRef = multiRef;
    entries_.append(entry);
}

void TRemotableTypeRegistry::RegisterXSClass(const TypeInfo& cls, const QString& ns, const QString& name,
                                             const QString& externalName, bool scalar, TObjMultiOptions multiRef) {
    std::lock_guard lock(mutex_);
    add(cls, true, ns, name, externalName, scalar, multiRef);
}

void TRemotableTypeRegistry::RegisterXSInfo(const TypeInfo& type, const QString& ns, const QString& name,
                                            const QString& externalName) {
    std::lock_guard lock(mutex_);
    add(type, false, ns, name, externalName, false, TObjMultiOptions::ocDefault);
}

void TRemotableTypeRegistry::RegisterExternalPropName(const TypeInfo& cls, const QString& prop,
                                                      const QString& externalName) {
    std::lock_guard lock(mutex_);
    for (auto& entry : entries_) {
        if (entry.type != &cls) continue;
        for (auto& pair : entry.propNames)
            if (pair.first == prop) {
                pair.second = externalName;
                return;
            }
        entry.propNames.append({prop, externalName});
        // Stops after the type's first entry, even if it has more under other names;
        // GetExternalPropName reads that same entry.
        return;
    }
}

bool TRemotableTypeRegistry::TypeToURI(const TypeInfo& type, QString& ns, QString& xmlName) const {
    std::lock_guard lock(mutex_);
    for (const auto& entry : entries_) {
        if (entry.type != &type) continue;
        ns = entry.ns;
        xmlName = entry.xmlName();
        return true;
    }
    // The output arguments are left untouched when the type has no entry.
    return false;
}

const TypeInfo* TRemotableTypeRegistry::URIToClass(const QString& ns, const QString& xmlName) const {
    std::lock_guard lock(mutex_);
    // The comparison uses xmlName(), so an entry registered with an external name can't be found
    // here by its plain name.
    for (const auto& entry : entries_)
        if (entry.isClass && entry.ns == ns && entry.xmlName() == xmlName) return entry.type;
    return nullptr;
}

const TypeInfo* TRemotableTypeRegistry::URIToInfo(const QString& ns, const QString& xmlName) const {
    std::lock_guard lock(mutex_);
    for (const auto& entry : entries_)
        if (entry.ns == ns && entry.xmlName() == xmlName) return entry.type;
    return nullptr;
}

QString TRemotableTypeRegistry::GetExternalPropName(const TypeInfo& cls, const QString& prop) const {
    std::lock_guard lock(mutex_);
    for (const auto& entry : entries_) {
        if (entry.type != &cls) continue;
        for (const auto& pair : entry.propNames)
            if (pair.first == prop) return pair.second;
        // Later entries of the class are not searched, because RegisterExternalPropName stores
        // pairs only in the first; the property's own name is the fallback.
        break;
    }
    return prop;
}

QList<RemotableEntry> TRemotableTypeRegistry::EntriesOf(const TypeInfo& type) const {
    std::lock_guard lock(mutex_);
    QList<RemotableEntry> found;
    for (const auto& entry : entries_)
        if (entry.type == &type) found.append(entry);
    return found;
}

QList<RemotableEntry> TRemotableTypeRegistry::EntriesOfUnit(const QString& unitName) const {
    std::lock_guard lock(mutex_);
    QList<RemotableEntry> found;
    // Compares the unit name as text, since equal names need not share one address.
    for (const auto& entry : entries_)
        if (QLatin1String(entry.type->unitName) == unitName) found.append(entry);
    return found;
}

int TRemotableTypeRegistry::EntryCount() const {
    std::lock_guard lock(mutex_);
    return int(entries_.size());
}

TRemotableTypeRegistry& RemClassRegistry() {
    static TRemotableTypeRegistry registry;
    return registry;
}

} // namespace soap
