// What a generated unit registers, and its run-once initialization, on models/Probe.svc.
#include "tests/soap/models/Probe.h"

#include "platform/soap/invokable_registry.h"
#include "platform/soap/remotable_registry.h"

#include <gtest/gtest.h>

using namespace probes::Probe;

namespace {

class ProbeRegistrationTest : public ::testing::Test {
protected:
    // Runs once before the first test of each suite that uses this fixture, the parameterized one
    // included. The repeated call is harmless because Initialization() does its work only the
    // first time.
    static void SetUpTestSuite() { Initialization(); }
    // Both references lead to the process-wide registries, which keep their content from test to
    // test. Tests therefore compare counts before and after a step instead of expecting fixed
    // totals.
    soap::TInvokableClassRegistry& inv = soap::InvRegistry();
    soap::TRemotableTypeRegistry& rem = soap::RemClassRegistry();
};

TEST_F(ProbeRegistrationTest, ASecondInitializationDoesNothingAndFinalizationWithdrawsNothing) {
    const int interfaces = inv.InterfaceCount(), types = rem.EntryCount();
    // The suite's set-up has already initialized the unit, so this call must return false and
    // register nothing more.
    EXPECT_FALSE(Initialization());
    Finalization();
    EXPECT_EQ(inv.InterfaceCount(), interfaces);
    EXPECT_EQ(rem.EntryCount(), types);
    // Equal counts alone would not show that entries can still be found, so a look-up after
    // Finalization() confirms it.
    EXPECT_TRUE(rem.URIToClass("urn:probe", "Holder"));
}

// One registered type with the names expected of it. An empty external name means that the type's
// own name is already its XML name.
struct ClassCase {
    const soap::TypeInfo* type;
    const char* ns;
    const char* xmlName;
    const char* externalName;
};

// The parameter comes from WithParamInterface because the fixture already derives from
// ::testing::Test; TestWithParam would bring in that base a second time.
class ProbeClassTest : public ProbeRegistrationTest, public ::testing::WithParamInterface<ClassCase> {};

TEST_P(ProbeClassTest, IsRegisteredUnderItsXmlNameWithTheExternalNameWhereNamesDiffer) {
    const auto entries = rem.EntriesOf(*GetParam().type);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].ns, GetParam().ns);
    EXPECT_EQ(entries[0].name, GetParam().type->name);
    EXPECT_EQ(entries[0].externalName, GetParam().externalName);
    // xmlName() is the external name if there is one, otherwise the registered name: Holder2 gives
    // "Holder" through its external name, Holder gives it directly.
    EXPECT_EQ(entries[0].xmlName(), GetParam().xmlName);
}

INSTANTIATE_TEST_SUITE_P(
    Types, ProbeClassTest,
    ::testing::Values(ClassCase{&meta::Holder2, "urn:probe", "Holder", "Holder"},
                      ClassCase{&meta::Holder, "urn:probe", "Holder", ""},
                      ClassCase{&meta::ArrayOfstring, "urn:probe-arrays", "ArrayOfstring", ""},
                      ClassCase{&meta::Colour2, "urn:probe", "Colour", "Colour"},
                      ClassCase{&meta::Login, "urn:probe/port", "Login", ""},
                      ClassCase{&meta::Derived, "urn:probe", "Derived", ""}));

TEST_F(ProbeRegistrationTest, TheTypeClassIsFoundByItsXmlNameAndCarriesTheItemNames) {
    // Holder2 and Holder share this XML name and namespace, and the look-up must settle on
    // Holder2.
    EXPECT_EQ(rem.URIToClass("urn:probe", "Holder"), &meta::Holder2);
    EXPECT_EQ(rem.GetExternalPropName(meta::Holder2, "Items"), "[ArrayItemName=\"Item\"]");
    EXPECT_EQ(rem.GetExternalPropName(meta::Holder2, "Tags"), "[ArrayItemName=\"string\"]");
    // Without a registered item name the property name itself comes back. Holder derives from
    // Holder2 but does not take over the item names registered for it.
    EXPECT_EQ(rem.GetExternalPropName(meta::Holder, "Items"), "Items");
}

TEST_F(ProbeRegistrationTest, TypeInformationDescribesPropertiesInOrderWithTheirFlags) {
    const soap::TypeInfo& t = meta::Holder2;
    // Guards the total, since only six of the 13 properties are compared below. A property added
    // to the model changes this number.
    ASSERT_EQ(t.propCount, 13);
    struct Expected {
        const char* name;
        const soap::TypeInfo* type;
        unsigned flags;
    };
    const Expected expected[] = {
        {"Amount", &soap::meta::TXSDecimal, soap::IS_OPTN},
        {"First", &meta::Item2, soap::IS_OPTN | soap::IS_NLBL},
        {"Tint", &meta::Colour2, soap::IS_OPTN | soap::IS_NLBL},
        {"Strict", &soap::meta::Integer, 0},
        {"Label", &soap::meta::String, 0},
        {"Holder", &soap::meta::String, soap::IS_OPTN | soap::IS_NLBL},
    };
    for (const Expected& e : expected) {
        const soap::PropInfo* found = nullptr;
        // Names are compared as text because the two pointers need not be equal even for the same
        // spelling.
        for (int i = 0; i < t.propCount; ++i)
            if (QLatin1String(t.props[i].name) == QLatin1String(e.name)) found = &t.props[i];
        ASSERT_TRUE(found) << e.name;
        EXPECT_EQ(found->type, e.type) << e.name;
        EXPECT_EQ(found->flags, e.flags) << e.name;
    }
    EXPECT_STREQ(t.props[0].name, "Amount");
    EXPECT_TRUE(meta::Holder.inheritsFrom(meta::Holder2));
    EXPECT_TRUE(meta::Login.inheritsFrom(soap::meta::TSOAPHeader));
    // create() returns a new object that the caller owns. The cast then shows that it is really a
    // Holder and not just its base Holder2.
    std::unique_ptr<soap::TRemotable> created(meta::Holder.create());
    EXPECT_TRUE(dynamic_cast<Holder*>(created.get()));
}

TEST_F(ProbeRegistrationTest, InterfacesCarryNamespaceActionOptionsHeaderAndMethodInformation) {
    EXPECT_EQ(inv.GetNamespaceByInterface(meta::IProbe), "urn:probe/port");
    EXPECT_EQ(inv.GetEncoding(meta::IProbe), "utf-8");
    EXPECT_EQ(inv.GetActionURIOfInfo(meta::IProbe, "Echo"), "urn:probe/port/Echo");
    // IQuiet is the contrast to IProbe: it has no action text and lacks the document option.
    EXPECT_EQ(inv.GetActionURIOfInfo(meta::IQuiet, "Ping"), "");
    EXPECT_TRUE(inv.GetIntfInvokeOptions(meta::IProbe) & soap::ioDocument);
    EXPECT_FALSE(inv.GetIntfInvokeOptions(meta::IQuiet) & soap::ioDocument);
    EXPECT_EQ(inv.GetReturnName(meta::IProbe, "Echo"), "EchoResult");
    EXPECT_EQ(inv.GetMethodInfo(meta::IProbe, "Echo")->resultFlags, 5u);
    EXPECT_EQ(inv.GetParamInfo(meta::IProbe, "Echo", "items")->attributes,
              "[Namespace=\"urn:probe\", ArrayItemName=\"Item\"]");
    // The return value is registered like a parameter, under the method's return name, so its
    // namespace is found by that name.
    EXPECT_EQ(inv.GetParamInfo(meta::IProbe, "Echo", "EchoResult")->attributes, "[Namespace=\"urn:probe\"]");
    // A parameter without registered information yields an empty result, even though the method
    // itself is known.
    EXPECT_FALSE(inv.GetParamInfo(meta::IProbe, "Echo", "count")); // not registered
    const auto headers = inv.GetHeaderInfoForInterface(meta::IProbe);
    ASSERT_EQ(headers.size(), 1);
    EXPECT_EQ(headers[0].headerClass, &meta::Login);
    ASSERT_EQ(meta::IProbe.methodCount, 2);
    // The second method hands data back through its parameters, in-out first and then out, and has
    // a null result.
    EXPECT_EQ(meta::IProbe.methods[1].params[0].direction, soap::ParamDirection::InOut);
    EXPECT_EQ(meta::IProbe.methods[1].params[1].direction, soap::ParamDirection::Out);
    EXPECT_EQ(meta::IProbe.methods[1].result, nullptr);
}

} // namespace
