// The data classes of the small service contracts: presence flags and what they free.
#include "services/addressedinvoice/WS_MDE.h"
#include "services/documentcopy/U_WSIntegracaoCTF.h"
#include "services/paymentcard/WS_PamCard.h"
#include "services/postalcode/WS_CEP.h"

#include <gtest/gtest.h>

namespace {

// Incremented by every CountedField destructor; the test that reads it sets it to zero first.
int fieldsFreed = 0;

// Counts even when deleted through a fieldTO pointer, which is how the request's list holds it.
struct CountedField : services::WS_PamCard::fieldTO {
    ~CountedField() override { ++fieldsFreed; }
};

// Setting a null string is enough to mark context as present. The flags in the type description
// are checked as exact values, so an additional flag fails as much as a lost one.
TEST(PaymentCardRequest, PropertiesAreWrittenOnlyOnceSet) {
    services::WS_PamCard::requestTO request;
    EXPECT_FALSE(request.Hascontext());
    EXPECT_FALSE(request.Hasfields());
    request.Setcontext(QString());
    EXPECT_TRUE(request.Hascontext());

    const soap::TypeInfo& t = services::WS_PamCard::meta::requestTO;
    // An assertion, not an expectation: the lines below index both properties and must not run if
    // the count differs.
    ASSERT_EQ(t.propCount, 2);
    EXPECT_EQ(t.props[0].flags, unsigned(soap::IS_OPTN | soap::IS_UNQL));
    EXPECT_EQ(t.props[1].flags, unsigned(soap::IS_OPTN | soap::IS_UNBD | soap::IS_NLBL | soap::IS_UNQL));
}

// Three entries go in, the middle one null, so two destructions are expected. The vector is moved
// into the request, which leaves the request as sole owner when the inner block ends.
TEST(PaymentCardRequest, FreesEveryFieldOfItsFields) {
    fieldsFreed = 0;
    {
        services::WS_PamCard::requestTO request;
        std::vector<std::unique_ptr<services::WS_PamCard::fieldTO>> fields;
        fields.push_back(std::make_unique<CountedField>());
        fields.back()->Setkey("chave");
        fields.push_back(nullptr);
        fields.push_back(std::make_unique<CountedField>());
        (void)request.Setfields(std::move(fields));
        EXPECT_TRUE(request.Hasfields());
    }
    EXPECT_EQ(fieldsFreed, 2);
}

TEST(DocumentCopy, ParametersAreRequiredAndTheHeaderPropertiesOptional) {
    services::U_WSIntegracaoCTF::ParametrosCopia params;
    EXPECT_EQ(params.Ponteiro(), 0);
    const soap::TypeInfo& t = services::U_WSIntegracaoCTF::meta::ParametrosCopia;
    ASSERT_EQ(t.propCount, 3);
    // A flags value of zero means that no bit is set, IS_OPTN included, which is what makes these
    // parameters required.
    for (int i = 0; i < t.propCount; ++i) EXPECT_EQ(t.props[i].flags, 0u) << t.props[i].name;
    EXPECT_TRUE(t.inheritsFrom(services::U_WSIntegracaoCTF::meta::VO));

    services::U_WSIntegracaoCTF::SoapLogin login;
    EXPECT_FALSE(login.Haslogin());
    EXPECT_FALSE(login.Hassenha());
    // Only senha is set, again with a null string: the flag follows the call and not the content.
    login.Setsenha(QString());
    EXPECT_TRUE(login.Hassenha());
    EXPECT_TRUE(services::U_WSIntegracaoCTF::meta::SoapLogin.inheritsFrom(soap::meta::TSOAPHeader));
    EXPECT_EQ(services::U_WSIntegracaoCTF::meta::SoapLogin2.props[0].flags, unsigned(soap::IS_OPTN));
}

TEST(DataProviderStructs, EveryPropertyIsRequiredAndNotNillable) {
    for (const soap::TypeInfo* t : {&services::WS_CEP::meta::CepStruct, &services::WS_MDE::meta::NFeStruct})
        for (int i = 0; i < t->propCount; ++i) EXPECT_EQ(t->props[i].flags, 0u) << t->name << "." << t->props[i].name;
    // The exact counts keep the loop above from passing on an empty or shortened property table.
    EXPECT_EQ(services::WS_CEP::meta::CepStruct.propCount, 6);
    EXPECT_EQ(services::WS_MDE::meta::NFeStruct.propCount, 14);
    // Indexes start at zero, so this is the tenth property; moving it within the declaration order
    // fails here unless its neighbour has the same type.
    EXPECT_EQ(services::WS_MDE::meta::NFeStruct.props[9].type, &soap::meta::Integer); // nnf
}

} // namespace
