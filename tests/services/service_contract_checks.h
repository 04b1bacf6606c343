#pragma once
// Checks shared by the tests of the freight-load family's service models: the namespaces they
// register, the registrations of a sampled operation's parameters and the property flags of a class.
#include "platform/soap/invokable_registry.h"
#include "platform/soap/remotable_registry.h"
#include "services/frame/namespaces.h"
#include "services/registration.h"

#include <gtest/gtest.h>

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace services::testing {

/// The data-contract namespace of a CLR namespace.
inline QString dc(const char* clr) {
    return QString::fromLatin1(frame::DataContractBase) + "2004/07/" + QLatin1String(clr);
}
inline QString nsAttr(const QString& ns) { return "[Namespace=\"" + ns + "\"]"; }
inline QString nsAttr(const char* clr) { return nsAttr(dc(clr)); }
inline QString nsItems(const QString& ns, const char* items) {
    return "[Namespace=\"" + ns + "\", ArrayItemName=\"" + QLatin1String(items) + "\"]";
}

/// The module's registrations, as its load leaves them.
class RegisteredModelsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InicializaServicos(); }
    soap::TInvokableClassRegistry& inv = soap::InvRegistry();
    soap::TRemotableTypeRegistry& rem = soap::RemClassRegistry();
};

/// A unit registers these class, array and enumeration registrations and item names, each type
/// once and every item name as an item name.
inline void ExpectUnitRegistrations(const char* unit, int classes, int arraysAndEnumerations, int itemNames) {
    const auto entries = soap::RemClassRegistry().EntriesOfUnit(unit);
    int classCount = 0, others = 0, items = 0;
    QSet<const soap::TypeInfo*> types;
    for (const auto& entry : entries) {
        (entry.isClass ? classCount : others) += 1;
        items += int(entry.propNames.size());
        types.insert(entry.type);
        for (const auto& item : entry.propNames) EXPECT_TRUE(item.second.startsWith("[ArrayItemName=\""));
    }
    EXPECT_EQ(classCount, classes) << unit;
    EXPECT_EQ(others, arraysAndEnumerations) << unit;
    EXPECT_EQ(items, itemNames) << unit;
    EXPECT_EQ(types.size(), entries.size()) << unit; // no type registered twice
}

/// A registered parameter: its name, registration attributes and flags.
struct ParamReg {
    const char* name;
    QString attributes;
    unsigned flags;
};

/// The operation `name` of `port` returns `result`, registers exactly `registered` (in declaration
/// order, then its result) and leaves `unregistered` without registration.
inline void ExpectParameterRegistrations(const soap::InterfaceInfo& port, const char* name,
                                         const soap::TypeInfo* result, const QList<ParamReg>& registered,
                                         const QStringList& unregistered) {
    const soap::TInvokableClassRegistry& inv = soap::InvRegistry();
    const soap::MethodDesc* method = nullptr;
    for (int i = 0; i < port.methodCount; ++i)
        if (QLatin1String(port.methods[i].name) == QLatin1String(name)) method = &port.methods[i];
    ASSERT_TRUE(method) << name;
    EXPECT_EQ(method->result, result);
    EXPECT_EQ(method->paramCount, registered.size() + unregistered.size());

    const auto info = inv.GetMethodInfo(port, name);
    ASSERT_TRUE(info);
    ASSERT_EQ(info->params.size(), registered.size() + 1); // and the result
    for (int i = 0; i < registered.size(); ++i) {
        EXPECT_EQ(info->params[i].name, QLatin1String(registered[i].name));
        EXPECT_EQ(info->params[i].attributes, registered[i].attributes) << registered[i].name;
        EXPECT_EQ(info->params[i].flags, registered[i].flags) << registered[i].name;
        EXPECT_TRUE(info->params[i].externalName.isEmpty());
    }
    for (const QString& param : unregistered)
        EXPECT_FALSE(inv.GetParamInfo(port, name, param)) << param.toStdString();
}

/// Every operation of `port` answers under its name followed by "Result", optional and nillable, and
/// registers that result, after its parameters, as nillable in the envelopes' namespace; every
/// result is an envelope.
inline void ExpectResultsUnderReturnNames(const soap::InterfaceInfo& port) {
    const soap::TInvokableClassRegistry& inv = soap::InvRegistry();
    for (int i = 0; i < port.methodCount; ++i) {
        const QString name = QLatin1String(port.methods[i].name);
        const QString returnName = name + "Result";
        const auto method = inv.GetMethodInfo(port, name);
        ASSERT_TRUE(method && method->hasInfo) << name.toStdString();
        EXPECT_EQ(method->returnAttribute, "[ReturnName=\"" + returnName + "\"]");
        EXPECT_EQ(method->resultFlags, unsigned(soap::IS_OPTN | soap::IS_NLBL));
        EXPECT_TRUE(method->externalName.isEmpty());
        EXPECT_EQ(inv.GetReturnName(port, name), returnName);
        const auto result = inv.GetParamInfo(port, name, returnName);
        ASSERT_TRUE(result) << name.toStdString();
        EXPECT_EQ(result->attributes, nsAttr("VUZ.WebService"));
        EXPECT_EQ(result->flags, unsigned(soap::IS_NLBL));
        EXPECT_EQ(method->params.last().name, returnName); // registered after the parameters
        const soap::TypeInfo* envelope = port.methods[i].result;
        ASSERT_TRUE(envelope);
        EXPECT_TRUE(QLatin1String(envelope->name).startsWith(QLatin1String("RetornoOf"))) << name.toStdString();
    }
}

/// "Name flags" of each property of a class, in declaration order (flags in hex).
inline QString propertiesOf(const soap::TypeInfo& type) {
    QStringList props;
    for (int i = 0; i < type.propCount; ++i)
        props << QString("%1 %2").arg(QLatin1String(type.props[i].name)).arg(type.props[i].flags, 0, 16);
    return props.join(", ");
}

/// A sampled class, array or enumeration and how it is registered.
struct TypeCase {
    const soap::TypeInfo* type;
    const soap::TypeInfo* element; ///< the element class of a complex type
    QString ns;
    const char* xmlName;
    const char* properties; ///< "Name flags, ..." of a type class; the members of an enumeration
    const char* itemNames;  ///< "Property=Item ..." of its array properties
};

inline void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.type->name; }

/// Each class of the type is registered once, in its namespace under its own name, with the XML
/// name as external name exactly where the class name differs from it; an element class derives
/// from the type class and adds nothing; the properties, item names or members are those given.
inline void ExpectRegisteredAs(const TypeCase& c) {
    const soap::TRemotableTypeRegistry& rem = soap::RemClassRegistry();
    for (const soap::TypeInfo* type : {c.type, c.element}) {
        if (!type) continue;
        const auto entries = rem.EntriesOf(*type);
        ASSERT_EQ(entries.size(), 1) << type->name;
        EXPECT_EQ(entries[0].ns, c.ns) << type->name;
        EXPECT_EQ(entries[0].name, QLatin1String(type->name));
        EXPECT_EQ(entries[0].xmlName(), QLatin1String(c.xmlName)) << type->name;
        EXPECT_EQ(entries[0].externalName,
                  QLatin1String(type->name) == QLatin1String(c.xmlName) ? QString() : QString(c.xmlName));
    }
    if (c.element) {
        EXPECT_EQ(c.element->base, c.type);
        EXPECT_EQ(c.element->propCount, 0);
        EXPECT_EQ(c.type->base, &soap::meta::TRemotable);
    }
    if (c.type->kind == soap::TypeKind::Enumeration) {
        QStringList members;
        for (int i = 0; i < c.type->memberCount; ++i) members << QString::fromUtf8(c.type->members[i]);
        if (*c.properties) {
            EXPECT_EQ(members.join(", "), QLatin1String(c.properties));
        }
        return;
    }
    EXPECT_EQ(propertiesOf(*c.type), QLatin1String(c.properties));
    QStringList items;
    const auto entries = rem.EntriesOf(*c.type); // the loop must not outlive the list it walks
    for (const auto& pair : entries[0].propNames)
        items << pair.first + "=" + pair.second.mid(16).chopped(2); // [ArrayItemName="X"]
    EXPECT_EQ(items.join(" "), QLatin1String(c.itemNames));
}

} // namespace services::testing
