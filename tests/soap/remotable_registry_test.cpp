// The remotable-type registry: the runtime's own XML Schema registrations, the registration rules
// and the look-ups, on hand-declared types.
#include "platform/soap/remotable_registry.h"

#include <gtest/gtest.h>

using namespace soap;

namespace {

// "Pessoa" as two units declare it: a type class and an element class each, with equal names.
constinit const TypeInfo kPessoa2A{TypeKind::Class, "Pessoa2", "UnitA", &meta::TRemotable};
// Derives from kPessoa2A, as an element class derives from its type class; both are meant to end
// up with the XML name "Pessoa".
constinit const TypeInfo kPessoaA{TypeKind::Class, "Pessoa", "UnitA", &kPessoa2A};
constinit const TypeInfo kPessoa2B{TypeKind::Class, "Pessoa2", "UnitB", &meta::TRemotable};
constinit const TypeInfo kArray{TypeKind::Array, "ArrayOfPessoa", "UnitA", &kPessoa2A};

const QString kNs = QStringLiteral("http://schemas.datacontract.org/2004/07/Dominio");

// isClass tells whether URIToClass should find the type as well; URIToInfo must find it in either
// case.
struct Builtin {
    const TypeInfo* type;
    const char* xmlName;
    bool isClass;
};

class BuiltinTest : public ::testing::TestWithParam<Builtin> {};

TEST_P(BuiltinTest, ScalarKindsAreRegisteredInTheXmlSchemaNamespace) {
    // Nothing is registered by the test, so whatever is found was put there by the registry's own
    // constructor.
    TRemotableTypeRegistry registry;
    QString ns, name;
    ASSERT_TRUE(registry.TypeToURI(*GetParam().type, ns, name));
    EXPECT_EQ(ns, QLatin1String(XMLSchemaNamespace));
    EXPECT_EQ(name, QLatin1String(GetParam().xmlName));
    // The way back from namespace and name must lead to the same type object, so no two of these
    // kinds may claim one XML name.
    EXPECT_EQ(registry.URIToInfo(ns, name), GetParam().type);
    // A plain kind such as "int" is known but is no class, so the class look-up gives null for it.
    EXPECT_EQ(registry.URIToClass(ns, name), GetParam().isClass ? GetParam().type : nullptr);
}

// The date-time and decimal types are the two classes in the list: their values live in objects of
// the runtime, unlike the plain kinds.
INSTANTIATE_TEST_SUITE_P(
    Kinds, BuiltinTest,
    ::testing::Values(Builtin{&meta::String, "string", false}, Builtin{&meta::Integer, "int", false},
                      Builtin{&meta::SmallInt, "short", false}, Builtin{&meta::Byte, "unsignedByte", false},
                      Builtin{&meta::Int64, "long", false}, Builtin{&meta::Double, "double", false},
                      Builtin{&meta::Boolean, "boolean", false}, Builtin{&meta::Variant, "anyType", false},
                      Builtin{&meta::TXSDateTime, "dateTime", true}, Builtin{&meta::TXSDecimal, "decimal", true}));

class RemotableRegistryTest : public ::testing::Test {
protected:
    TRemotableTypeRegistry registry;
};

// The second call repeats the class and the name "Pessoa2" and is ignored entirely, although its
// namespace and external name differ.
TEST_F(RemotableRegistryTest, AClassRegisteredTwiceUnderTheSameNameHasOneEntry) {
    registry.RegisterXSClass(kPessoa2A, kNs, "Pessoa2", "Pessoa");
    registry.RegisterXSClass(kPessoa2A, "urn:other", "Pessoa2", "Other");
    const auto entries = registry.EntriesOf(kPessoa2A);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].ns, kNs);
    EXPECT_EQ(entries[0].xmlName(), "Pessoa");
}

// An item name is stored in the entry of its class. Registered too early it is lost, not kept for
// later, so a unit has to register the class first.
TEST_F(RemotableRegistryTest, AnItemNameRegisteredBeforeItsClassIsDropped) {
    registry.RegisterExternalPropName(kPessoa2A, "Enderecos", "[ArrayItemName=\"Endereco\"]");
    registry.RegisterXSClass(kPessoa2A, kNs, "Pessoa2", "Pessoa");
    // The fallback is the property name, which shows that the dropped text was not applied when
    // the class arrived.
    EXPECT_EQ(registry.GetExternalPropName(kPessoa2A, "Enderecos"), "Enderecos");
    registry.RegisterExternalPropName(kPessoa2A, "Enderecos", "[ArrayItemName=\"Endereco\"]");
    EXPECT_EQ(registry.GetExternalPropName(kPessoa2A, "Enderecos"), "[ArrayItemName=\"Endereco\"]");
    EXPECT_EQ(registry.EntriesOf(kPessoa2A)[0].propNames.size(), 1);
}

TEST_F(RemotableRegistryTest, TypeAndElementClassShareTheXmlNameAndTheTypeClassWins) {
    registry.RegisterXSClass(kPessoa2A, kNs, "Pessoa2", "Pessoa");
    // No external name is given, so the class's own name serves as its XML name and collides with
    // that of kPessoa2A.
    registry.RegisterXSClass(kPessoaA, kNs, "Pessoa");
    for (const TypeInfo* cls : {&kPessoa2A, &kPessoaA}) {
        QString ns, name;
        ASSERT_TRUE(registry.TypeToURI(*cls, ns, name));
        EXPECT_EQ(ns, kNs);
        EXPECT_EQ(name, "Pessoa");
    }
    // Both classes map to one XML name, but the way back can return only one: the type class,
    // which here is also the one registered first.
    EXPECT_EQ(registry.URIToClass(kNs, "Pessoa"), &kPessoa2A);
}

TEST_F(RemotableRegistryTest, EqualNamesOfDifferentUnitsAreDistinctTypesAndTheFirstUnitWins) {
    registry.RegisterXSClass(kPessoa2A, kNs, "Pessoa2", "Pessoa");
    registry.RegisterXSClass(kPessoa2B, kNs, "Pessoa2", "Pessoa");
    EXPECT_EQ(registry.EntriesOf(kPessoa2A).size(), 1);
    EXPECT_EQ(registry.EntriesOf(kPessoa2B).size(), 1);
    EXPECT_EQ(registry.URIToClass(kNs, "Pessoa"), &kPessoa2A);
    // Once an external name is given, the class is found under that name alone; its own name
    // "Pessoa2" is not a second key.
    EXPECT_EQ(registry.URIToClass(kNs, "Pessoa2"), nullptr);
}

TEST_F(RemotableRegistryTest, ArraysAreInfosNotClasses) {
    registry.RegisterXSInfo(kArray, kNs, "ArrayOfPessoa");
    EXPECT_EQ(registry.URIToInfo(kNs, "ArrayOfPessoa"), &kArray);
    EXPECT_EQ(registry.URIToClass(kNs, "ArrayOfPessoa"), nullptr);
    QString ns, name;
    // kPessoaA was never registered in this test, and an unknown type makes TypeToURI return
    // false.
    EXPECT_FALSE(registry.TypeToURI(kPessoaA, ns, name));
}

TEST(RemClassRegistryInstance, IsOneInstancePerProcessWithTheScalarKinds) {
    EXPECT_EQ(&RemClassRegistry(), &RemClassRegistry());
    // The shared instance already has the built-in types before any unit registers its own.
    EXPECT_EQ(RemClassRegistry().URIToClass(QLatin1String(XMLSchemaNamespace), "decimal"), &meta::TXSDecimal);
}

} // namespace
