// The invokable-interface registry: registration rules and look-ups, on hand-declared interfaces.
#include "platform/soap/invokable_registry.h"

#include <gtest/gtest.h>

#include <thread>

using namespace soap;

namespace {

// Despite its name the table holds one method, Ping, with no parameters and a null result. The 1
// that ends each interface below is the length of this array and has to change with it.
constexpr MethodDesc kNoMethods[] = {{"Ping", nullptr, 0, nullptr}};
// Two units declare an interface of the same name and GUID; a third interface has its own.
constinit const InterfaceInfo kFirst{"ISMP", "UnitProd", "{84AE44A1-D31A-3469-0250-07F89224BC94}", kNoMethods, 1};
// Equal to kFirst except for the unit name, yet a separate object. The registry tells interfaces
// apart by the object itself, so neither the shared name nor the shared GUID merges the two.
constinit const InterfaceInfo kSecond{"ISMP", "UnitTest", "{84AE44A1-D31A-3469-0250-07F89224BC94}", kNoMethods, 1};
constinit const InterfaceInfo kOther{"ICargas", "UnitProd", "{FBC15975-7967-BAC4-3087-4AD43087F34B}", kNoMethods, 1};
// Stands in for a generated header class: its parent is the runtime's TSOAPHeader. The tests only
// compare its address, so it needs no properties and no way to create an instance.
constinit const TypeInfo kLoginClass{TypeKind::Class, "Login", "UnitProd", &meta::TSOAPHeader};

class InvokableRegistryTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so every test here starts with an
    // empty registry and the process-wide InvRegistry() stays untouched.
    TInvokableClassRegistry registry;
};

// One template, the operation asked for and the resulting action. The template and the expected
// text are read as UTF-8.
struct ActionCase {
    const char* actionTemplate;
    const char* operation;
    const char* expected;
};

class SoapActionTest : public ::testing::TestWithParam<ActionCase> {};

// The interface is registered before its action, because an action for an interface without an
// entry would be dropped.
TEST_P(SoapActionTest, ReplacesTheFirstPlaceholderWithTheOperationName) {
    TInvokableClassRegistry registry;
    registry.RegisterInterface(kOther, "http://tempuri.org/", "utf-8");
    registry.RegisterDefaultSOAPAction(kOther, QString::fromUtf8(GetParam().actionTemplate));
    EXPECT_EQ(registry.GetActionURIOfInfo(kOther, GetParam().operation), QString::fromUtf8(GetParam().expected));
    // The flag records that an action was registered, not that it has text: it is expected for the
    // empty template too.
    EXPECT_TRUE(registry.GetIntfInvokeOptions(kOther) & ioHasDefaultSOAPAction);
}

// The fourth case shows that one placeholder is replaced, not all: with "Op",
// a/%operationName%/%operationName% becomes a/Op/%operationName%. A template without a
// placeholder, such as urn:fixed, comes back unchanged whatever the operation.
INSTANTIATE_TEST_SUITE_P(
    Templates, SoapActionTest,
    ::testing::Values(ActionCase{"", "execute", ""},
                      ActionCase{"http://tempuri.org/ICargas/%operationName%", "FecharCarga",
                                 "http://tempuri.org/ICargas/FecharCarga"},
                      ActionCase{"urn:ATMWebSvr#%operationName%", "averbaCTe", "urn:ATMWebSvr#averbaCTe"},
                      ActionCase{"a/%operationName%/%operationName%", "Op", "a/Op/%operationName%"},
                      ActionCase{"urn:fixed", "Op", "urn:fixed"}));

TEST_F(InvokableRegistryTest, RecordsTheInterfaceFromItsOwnTypeInformation) {
    registry.RegisterInterface(kFirst, "urn:ns", "ISO-8859-1");
    const auto entry = registry.GetInterfaceEntry(kFirst);
    // Stops the test here when there is no entry, since the next lines dereference it.
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, "ISMP");
    EXPECT_EQ(entry->unitName, "UnitProd");
    EXPECT_EQ(entry->guid, QUuid::fromString(QStringLiteral("{84AE44A1-D31A-3469-0250-07F89224BC94}")));
    EXPECT_EQ(registry.GetNamespaceByInterface(kFirst), "urn:ns");
    EXPECT_EQ(registry.GetEncoding(kFirst), "ISO-8859-1");
    // Compared for equality rather than tested for one bit, so the check also fails if
    // registration sets a further option, such as the one for a default action.
    EXPECT_EQ(registry.GetIntfInvokeOptions(kFirst), TIntfInvokeOptions(ioHasNamespace));
}

// With a null namespace the registry joins "urn:", the unit, a hyphen and the name. The option bit
// stays clear, so a caller can still tell a formed namespace from a given one.
TEST_F(InvokableRegistryTest, WithoutANamespaceTheNamespaceIsFormedFromUnitAndName) {
    registry.RegisterInterface(kFirst, QString(), QString());
    EXPECT_EQ(registry.GetNamespaceByInterface(kFirst), "urn:UnitProd-ISMP");
    EXPECT_FALSE(registry.GetIntfInvokeOptions(kFirst) & ioHasNamespace);
}

// The first registration wins as a whole. The two encodings differ only in case, so even a partial
// overwrite by the second call would show.
TEST_F(InvokableRegistryTest, ASecondRegistrationOfTheSameInterfaceHasNoEffect) {
    registry.RegisterInterface(kFirst, "urn:first", "utf-8");
    registry.RegisterInterface(kFirst, "urn:second", "UTF-8");
    EXPECT_EQ(registry.InterfaceCount(), 1);
    EXPECT_EQ(registry.GetNamespaceByInterface(kFirst), "urn:first");
    EXPECT_EQ(registry.GetEncoding(kFirst), "utf-8");
}

// The five calls come before RegisterInterface on purpose: they must neither create an entry nor
// be held back and applied once the interface is registered.
TEST_F(InvokableRegistryTest, CallsForAnInterfaceWithoutEntryAreDropped) {
    registry.RegisterDefaultSOAPAction(kFirst, "urn:x#%operationName%");
    registry.RegisterInvokeOptions(kFirst, ioDocument);
    registry.RegisterMethodInfo(kFirst, "Ping", QString(), "[ReturnName=\"r\"]", 5);
    registry.RegisterParamInfo(kFirst, "Ping", "p", QString(), QString(), 4);
    registry.RegisterHeaderClass(kFirst, kLoginClass, "Login", "urn:x", THeaderMethodType::hmtAll, false);
    registry.RegisterInterface(kFirst, "urn:ns", "utf-8");
    EXPECT_EQ(registry.GetActionURIOfInfo(kFirst, "Ping"), "");
    // Had the earlier calls been kept, ioDocument or ioHasDefaultSOAPAction would appear here
    // beside the namespace bit.
    EXPECT_EQ(registry.GetIntfInvokeOptions(kFirst), TIntfInvokeOptions(ioHasNamespace));
    EXPECT_FALSE(registry.GetMethodInfo(kFirst, "Ping"));
    EXPECT_TRUE(registry.GetHeaderInfoForInterface(kFirst).isEmpty());
}

// Three separate calls each contribute one bit, and none clears what an earlier one set. The empty
// action still counts as registered.
TEST_F(InvokableRegistryTest, InvokeOptionsAccumulate) {
    registry.RegisterInterface(kFirst, "urn:ns", "utf-8");
    registry.RegisterDefaultSOAPAction(kFirst, "");
    registry.RegisterInvokeOptions(kFirst, ioDocument);
    EXPECT_EQ(registry.GetIntfInvokeOptions(kFirst), TIntfInvokeOptions(ioHasNamespace | ioHasDefaultSOAPAction | ioDocument));
}

TEST_F(InvokableRegistryTest, ALaterMethodInfoReplacesTheEarlierOne) {
    registry.RegisterInterface(kFirst, "urn:ns", "utf-8");
    registry.RegisterMethodInfo(kFirst, "Ping", QString(), "[ReturnName=\"PingResult\"]", 5);
    registry.RegisterMethodInfo(kFirst, "Ping", QString(), "[ReturnName=\"return\"]", 9);
    const auto info = registry.GetMethodInfo(kFirst, "Ping");
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->hasInfo);
    // Method flags are replaced, not combined: 5 followed by 9 gives 9, where a bitwise OR would
    // give 13.
    EXPECT_EQ(info->resultFlags, 9u);
    // The return name is taken out of the attribute text of the latest registration,
    // [ReturnName="return"].
    EXPECT_EQ(registry.GetReturnName(kFirst, "Ping"), "return");
    EXPECT_EQ(registry.GetInterfaceEntry(kFirst)->methods.size(), 1);
}

// Parameters follow another rule than methods: a repeated registration adds its flags to those
// already present.
TEST_F(InvokableRegistryTest, RepeatedParameterFlagsAreCombined) {
    registry.RegisterInterface(kFirst, "urn:ns", "utf-8");
    registry.RegisterParamInfo(kFirst, "Ping", "p", QString(), "[Namespace=\"urn:a\"]", IS_NLBL);
    registry.RegisterParamInfo(kFirst, "Ping", "p", QString(), QString(), IS_UNQL);
    registry.RegisterParamInfo(kFirst, "Ping", "q", QString(), QString(), 0);
    const auto p = registry.GetParamInfo(kFirst, "Ping", "p");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->flags, unsigned(IS_NLBL | IS_UNQL));
    // The second call for p passed a null attribute text, which must not erase the text given by
    // the first.
    EXPECT_EQ(p->attributes, "[Namespace=\"urn:a\"]");
    const auto method = registry.GetMethodInfo(kFirst, "Ping");
    ASSERT_TRUE(method);
    // Registering a parameter is enough to create the method's record, but hasInfo stays false
    // until RegisterMethodInfo is called for it.
    EXPECT_FALSE(method->hasInfo);
    ASSERT_EQ(method->params.size(), 2);
    // Three calls leave two parameters, p and q, in the order in which they were first registered.
    EXPECT_EQ(method->params[1].name, "q");
}

TEST_F(InvokableRegistryTest, RecordsHeaderClasses) {
    registry.RegisterInterface(kFirst, "urn:ns", "utf-8");
    registry.RegisterHeaderClass(kFirst, kLoginClass, "SoapLogin", "urn:h", THeaderMethodType::hmtAll, false);
    const auto headers = registry.GetHeaderInfoForInterface(kFirst);
    ASSERT_EQ(headers.size(), 1);
    EXPECT_EQ(headers[0].headerClass, &kLoginClass);
    // The header goes by the name passed at registration, not by the class name, which is "Login".
    EXPECT_EQ(headers[0].name, "SoapLogin");
    EXPECT_EQ(headers[0].ns, "urn:h");
    EXPECT_EQ(headers[0].methodType, THeaderMethodType::hmtAll);
    EXPECT_FALSE(headers[0].required);

    // Registered again (a unit initialised anew): still one header; another name is a header of its own.
    registry.RegisterHeaderClass(kFirst, kLoginClass, "SoapLogin", "urn:h", THeaderMethodType::hmtAll, false);
    EXPECT_EQ(registry.GetHeaderInfoForInterface(kFirst).size(), 1);
    // The same class and namespace under the name "Token" do not count as a repeat, so the list
    // grows from one header to two.
    registry.RegisterHeaderClass(kFirst, kLoginClass, "Token", "urn:h", THeaderMethodType::hmtRequest, true);
    EXPECT_EQ(registry.GetHeaderInfoForInterface(kFirst).size(), 2);
}

// The order of registration decides the results: kFirst goes in before kSecond, so the GUID finds
// kFirst while the bare name finds kSecond. kOther sits between them to show that unrelated
// entries do not disturb either look-up.
TEST_F(InvokableRegistryTest, LooksUpByGuidFirstByBareNameLastAndByNameAndUnitExactly) {
    registry.RegisterInterface(kFirst, "urn:prod", "utf-8");
    registry.RegisterInterface(kOther, "urn:other", "utf-8");
    registry.RegisterInterface(kSecond, "urn:test", "utf-8");
    EXPECT_EQ(registry.InterfaceCount(), 3); // keyed by identity, not by name
    EXPECT_EQ(registry.GetInterfaceByGUID(QUuid::fromString(QStringLiteral("{84AE44A1-D31A-3469-0250-07F89224BC94}"))),
              &kFirst);
    EXPECT_EQ(registry.GetInterfaceByName("ISMP"), &kSecond);
    EXPECT_EQ(registry.GetInterfaceByName("ISMP", "UnitProd"), &kFirst);
    EXPECT_EQ(registry.GetInterfaceByName("ISMP", "UnitTest"), &kSecond);
    EXPECT_EQ(registry.GetInterfaceByName("ICargas"), &kOther);
    // A unit that does not match yields null; the look-up does not fall back to the bare name.
    EXPECT_EQ(registry.GetInterfaceByName("ISMP", "Elsewhere"), nullptr);
    EXPECT_EQ(registry.GetInterfaceByName("INone"), nullptr);
    EXPECT_EQ(registry.GetInterfaceByGUID(QUuid::createUuid()), nullptr);
}

// Four threads add 200 parameters each to one method. The names run from p0_0 to p3_199 without a
// repeat, so exactly 4 * 200 = 800 must remain, and an update lost between threads would lower the
// count.
TEST_F(InvokableRegistryTest, ConcurrentRegistrationsAllTakeEffect) {
    registry.RegisterInterface(kFirst, "urn:ns", "utf-8");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([this, t] {
            // The thread number is captured by value because the outer loop goes on changing its
            // own variable while the threads run.
            for (int i = 0; i < 200; ++i)
                registry.RegisterParamInfo(kFirst, "Ping", QStringLiteral("p%1_%2").arg(t).arg(i), QString(), QString(), 4);
        });
    // All threads must be joined before the count is read and before the vector is destroyed, as
    // destroying a joinable std::thread ends the program.
    for (auto& th : threads) th.join();
    EXPECT_EQ(registry.GetMethodInfo(kFirst, "Ping")->params.size(), 800);
}

TEST(InvRegistryInstance, IsOneInstancePerProcess) { EXPECT_EQ(&InvRegistry(), &InvRegistry()); }

} // namespace
