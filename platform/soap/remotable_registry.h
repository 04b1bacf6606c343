#pragma once
// TRemotableTypeRegistry: the namespace and XML name of every registered class, array type,
// enumeration and named text type, and the external names of class properties.
// RemClassRegistry() is the one instance of the process; it starts with the runtime's own
// registrations of the XML Schema types of the scalar kinds.
//
// Entries are keyed by the type's TypeInfo object and the registered name: registering a type again
// under the same name has no effect. A type's XML name is its external name when it has one, else
// its name. Where several types share a namespace and XML name, the look-ups return the first one
// registered. Every call and look-up takes the registry's lock; look-ups return copies.
#include "platform/soap/type_info.h"

#include <QList>
#include <QPair>
#include <QString>
#include <mutex>

namespace soap {

enum class TObjMultiOptions { ocDefault, ocMultiRef, ocNoMultiRef };

/// The XML Schema namespace, in which the runtime registers the scalar kinds.
extern const char XMLSchemaNamespace[];

struct RemotableEntry {
    const TypeInfo* type = nullptr;
    bool isClass = false; ///< registered with RegisterXSClass
    QString ns;
    QString name;
    QString externalName;
    bool scalar = false;
    TObjMultiOptions multiRef = TObjMultiOptions::ocDefault;
    QList<QPair<QString, QString>> propNames; ///< property name, external name

    QString xmlName() const { return externalName.isEmpty() ? name : externalName; }
};

class TRemotableTypeRegistry {
public:
    /// A registry holding the runtime's registrations of the XML Schema scalar types.
    TRemotableTypeRegistry();

    void RegisterXSClass(const TypeInfo& cls, const QString& ns, const QString& name,
                         const QString& externalName = {}, bool scalar = false,
                         TObjMultiOptions multiRef = TObjMultiOptions::ocDefault);
    void RegisterXSInfo(const TypeInfo& type, const QString& ns, const QString& name,
                        const QString& externalName = {});
    /// Adds a pair to the property-name map of the class's first entry (replacing the pair of the
    /// same property); no effect without an entry.
    void RegisterExternalPropName(const TypeInfo& cls, const QString& prop, const QString& externalName);

    /// Namespace and XML name of the type's first entry; false when it has none.
    bool TypeToURI(const TypeInfo& type, QString& ns, QString& xmlName) const;
    /// The class registered first under this namespace and XML name.
    const TypeInfo* URIToClass(const QString& ns, const QString& xmlName) const;
    /// The type (of any kind) registered first under this namespace and XML name.
    const TypeInfo* URIToInfo(const QString& ns, const QString& xmlName) const;
    /// The external name registered for a property, else the property's own name.
    QString GetExternalPropName(const TypeInfo& cls, const QString& prop) const;
    /// Every entry of a type, in registration order.
    QList<RemotableEntry> EntriesOf(const TypeInfo& type) const;
    /// Every entry of the types that one unit declares, in registration order.
    QList<RemotableEntry> EntriesOfUnit(const QString& unitName) const;
    int EntryCount() const;

private:
    void add(const TypeInfo& type, bool isClass, const QString& ns, const QString& name,
             const QString& externalName, bool scalar, TObjMultiOptions multiRef);

    mutable std::mutex mutex_;
    QList<RemotableEntry> entries_;
};

/// The process's remotable-type registry, created on first use.
TRemotableTypeRegistry& RemClassRegistry();

} // namespace soap
