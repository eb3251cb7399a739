// The class and interface identifiers as documents and registries store them. The texts below are
// copied from the published tables, never from the code's constants, so a typing slip in a constant
// fails here.

#include "core/CFactoryRegistry.h"
#include "core/CProductPaths.h"
#include "core/RegistryInterfaceIds.h"
#include "params/I2ParamsFunction.h"
#include "params/IObservable.h"
#include "params/IParamFunction.h"
#include "params/ParamsRegistration.h"
#include "plugin/CGlobalSettings.h"
#include "plugin/dsp/filters/DSPRegistration.h"
#include "plugin/vst/CVSTEffect.h"
#include "testing/CTestProduct.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace
{
// These two texts are named because they serve twice: as the expected text of an interface row,
// and as the key the class test passes to the registry when it asks for an object under an
// interface.
constexpr const char* kParamFunction = "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}";
constexpr const char* k2ParamsFunction = "{C3FE0CFA-7AAC-413b-B803-A9B885B86EE1}";

// One interface to check. The name appears only in failure messages; the check itself sets text,
// copied by hand, against code, the constant the program uses.
struct SInterfaceRow
{
    const char* name;
    const char* text;
    const char* code;
};

const SInterfaceRow kInterfaces[] = {
    {"IParamFunction", kParamFunction, IParamFunction::INTERFACE_ID},
    {"I2ParamsFunction", k2ParamsFunction, I2ParamsFunction::INTERFACE_ID},
    {"IParamInfo", "{DFBF1DCC-A091-49ea-A2A0-6A347FDEB201}", RegistryInterfaceIds::ParamInfo},
    {"IParam", "{0EDF723E-2CF6-4a83-A57A-8BEA35A7C866}", RegistryInterfaceIds::Param},
    {"ICurve", "{AED469E0-03FF-49c1-B1C6-EE8EFB1A691B}", RegistryInterfaceIds::Curve},
    {"ISurface", "{98B642F9-935C-4f63-94FD-66A23E6E11B2}", RegistryInterfaceIds::Surface},
    {"INonModifiableParam", "{99671D9A-E4F3-4fd8-BCCD-6F28E23A6B3F}",
     RegistryInterfaceIds::NonModifiableParam},
    {"INonModifiableCurve", "{AAFF14E1-90D5-4e7b-96A5-FB6FE8A42F04}",
     RegistryInterfaceIds::NonModifiableCurve},
    {"INonModifiableSurface", "{72BCFC64-1048-4321-BA13-3A56808BD2F3}",
     RegistryInterfaceIds::NonModifiableSurface},
    {"IObservable", "{DC3A7CEB-F679-4717-9E05-43AA308C0208}", IObservable::INTERFACE_ID},
    {"IAction", "{4C631B07-8FDD-4987-9124-736B79C0F3E0}", RegistryInterfaceIds::Action},
};

/** Registered classes, in registration order, with the interface of their second registration. */
struct SClassRow
{
    const char* name;
    const char* text;
    const char* interfaceText; // null: registered as itself only
};

// The class test finds each row by its text, so its result does not depend on the order of the
// rows. A row with a null interface expects creation as a parameter function to fail; the other
// rows expect it to succeed under the interface they name and to fail under the other one.
const SClassRow kRegisteredClasses[] = {
    {"CMIDICCSetting", "{F6541269-6409-4db8-B203-22D1BA7AD106}", nullptr},
    {"Identity", "{83A9F6B1-2360-44f2-9EA2-C0A75A47A554}", kParamFunction},
    {"Square", "{F31A0DDB-1670-420a-AA0B-4AED41271DBC}", kParamFunction},
    {"SquareRoot", "{9BA5267D-D300-4315-8C25-BDF46423F139}", kParamFunction},
    {"Exp", "{40211AEA-B310-4254-BE94-B7E5B99CE707}", kParamFunction},
    {"Log", "{7367BBAB-A156-48b9-A512-4F1912C56839}", kParamFunction},
    {"NormExp", "{FB1F81BF-F8E7-40ba-8EBE-403988A2E994}", kParamFunction},
    {"NormLog", "{94E073D9-BACD-49be-B08C-A70980F5E84E}", kParamFunction},
    {"NormExp1", "{8D0E0F88-5C79-4f48-AD24-1C6BE1A8904B}", kParamFunction},
    {"NormLog1", "{10DF14BD-357A-4458-905B-369AD2FD8B21}", kParamFunction},
    {"NormExp2", "{47C095AC-4502-4b60-97D3-B3D3F3A7A87A}", kParamFunction},
    {"NormLog2", "{716AB1B3-FEA8-4dec-B3EA-99B1CCDF852D}", kParamFunction},
    {"NormExp3", "{F9CA1474-22AE-400b-AFC8-D9A077738A81}", kParamFunction},
    {"NormLog3", "{7F4CF089-3DF2-40e4-83F3-736603B40160}", kParamFunction},
    {"TodB", "{9C5BC273-DBD2-4900-B2C7-BAA8A4284487}", kParamFunction},
    {"FromdB", "{18C4A2D7-BD79-486a-B12E-B21F32FBBF0F}", kParamFunction},
    {"CBiquadGain", "{F5A5C4CC-51D6-49ec-A269-A3B2B1E8037E}", kParamFunction},
    {"CBiquadPhaseShift", "{EAC674E4-4C25-46bd-8D83-F9BB83604BA7}", kParamFunction},
    {"CParamFunctionsComposition", "{C6B18AB7-10C4-46c3-975E-91255060ECA9}", kParamFunction},
    {"Average", "{9038848C-7E52-4f6e-AE4A-ED90434DA85A}", k2ParamsFunction},
    {"Max", "{B48E24EF-CB0D-4bc6-B55E-370474A89CE7}", k2ParamsFunction},
    {"Min", "{95C6E20A-3D3C-4087-AE9E-33900A0BE55C}", k2ParamsFunction},
    {"Sum", "{A5E6BA89-DBC5-4659-BCAB-6CAD11C0FDB3}", k2ParamsFunction},
    {"Difference", "{B32E9916-D75D-4a9f-B240-C07B49A87E16}", k2ParamsFunction},
    {"Product", "{6CD1764A-CCA1-4872-B522-E5D286388A08}", k2ParamsFunction},
    {"Division", "{B5669294-5F80-4c67-B405-5D4B61363532}", k2ParamsFunction},
    {"Module", "{5300A115-1DD0-4694-B21A-6D6E1232AF8A}", k2ParamsFunction},
    {"Distance", "{9704DD1D-629D-45ea-AB62-D54657D47EC9}", k2ParamsFunction},
    {"CConstantParamFunction", "{72E2E475-5248-41cb-BBE2-9E1F1E4BAF30}", kParamFunction},
    {"CParamFunctionsProduct", "{3D5E106B-C306-476c-8817-24E755168A5C}", kParamFunction},
};

// These two classes are checked through GetClassID on live objects instead of through the
// registry, so they stay out of the table above.
constexpr const char* kEffectClass = "{17E62F0F-8256-4134-B8C9-09F76D601328}";
constexpr const char* kGlobalSettingsClass = "{E3E4C470-BBE8-4383-BC84-49C4C2313F9E}";

/** Answers nothing: used only to ask the registry whether a key is taken. */
class CNoFactory : public IObjectFactory
{
public:
    using IObjectFactory::Create;
    // Overriding one Create would hide the base class's other overloads of that name, hence the
    // using declaration above.
    void* Create(const char*, const char*) override { return nullptr; }
};

// Answers the version query with 2400 and every other request with 0, which is enough for an
// effect to be built without a real host.
intptr_t NoHost(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}
} // namespace

TEST(ClassIdentifiers, InterfacesMatchThePublishedTexts)
{
    for (const SInterfaceRow& row : kInterfaces)
    {
        // The comparison is by character and case counts: the third group is written with
        // lower-case letters, as in 421c, so 421C would fail. EXPECT rather than ASSERT lets one
        // run report every mismatching row.
        EXPECT_STREQ(row.code, row.text) << row.name;
    }
}

TEST(ClassIdentifiers, RegisteredClassesAreCreatedUnderThePublishedTexts)
{
    // Both registrations must come before the loop, because each row expects its class to be in
    // the registry already.
    RegisterParamsClasses();
    RegisterDSPClasses();
    CFactoryRegistry& registry = CFactoryRegistry::GetInstance();
    CNoFactory none;
    for (const SClassRow& row : kRegisteredClasses)
    {
        // The pair of the class with itself is taken (registering it again is refused).
        EXPECT_FALSE(registry.Register(row.text, row.text, &none)) << row.name;
        if (!row.interfaceText)
        {
            EXPECT_EQ(registry.Create(row.text, kParamFunction), nullptr) << row.name;
            continue;
        }
        // The texts are compared by content, not by address. The table holds just two non-null
        // interface texts, so the else branch stands for the two-parameter interface.
        if (std::strcmp(row.interfaceText, kParamFunction) == 0)
        {
            IParamFunction* function = registry.CreateAs<IParamFunction>(row.text, kParamFunction);
            // ASSERT leaves the test here on null, since the next line dereferences the pointer.
            // The created object belongs to the caller, which is why it is deleted after the
            // check.
            ASSERT_NE(function, nullptr) << row.name;
            EXPECT_STREQ(function->GetClassID(), row.text) << row.name;
            delete function;
            // A class must not answer to the interface it was not registered for: Square is
            // created as a one-parameter function, but asking for it as a two-parameter one has to
            // give null.
            EXPECT_EQ(registry.Create(row.text, k2ParamsFunction), nullptr) << row.name;
        }
        else
        {
            // The mirror of the branch above: Average, for example, must be created as a
            // two-parameter function and refused as a one-parameter one.
            I2ParamsFunction* function = registry.CreateAs<I2ParamsFunction>(row.text, k2ParamsFunction);
            ASSERT_NE(function, nullptr) << row.name;
            EXPECT_STREQ(function->GetClassID(), row.text) << row.name;
            delete function;
            EXPECT_EQ(registry.Create(row.text, kParamFunction), nullptr) << row.name;
        }
    }
}

TEST(ClassIdentifiers, UnregisteredClassesReportThePublishedTexts)
{
    // The settings object is given the address of paths, so paths is declared first and therefore
    // destroyed last.
    CProductPaths paths("", "");
    CGlobalSettings settings(&paths);
    EXPECT_STREQ(settings.GetClassID(), kGlobalSettingsClass);

    SLibraryServices services;
    auto* product = new CTestProduct;
    // The product is initialised before the effect is built around it, the same order the effect
    // fixture's Make uses.
    product->Initialize(44100.0, nullptr, true);
    CVSTEffect effect(product, NoHost, nullptr, 20.0, nullptr, nullptr, services);
    EXPECT_STREQ(effect.GetClassID(), kEffectClass);
}

TEST(ClassIdentifiers, EveryPublishedIdentifierIsDistinct)
{
    // Strings are stored rather than pointers so that the set compares contents; two equal
    // literals at different addresses would otherwise count as distinct.
    std::set<std::string> texts;
    size_t count = 0;
    for (const SInterfaceRow& row : kInterfaces)
    {
        // The set drops a repeated text while count still rises, so one duplicate among the 43
        // identifiers would leave 42 entries against a count of 43.
        texts.insert(row.text), ++count;
    }
    for (const SClassRow& row : kRegisteredClasses)
    {
        texts.insert(row.text), ++count;
    }
    texts.insert(kEffectClass), ++count;
    texts.insert(kGlobalSettingsClass), ++count;
    EXPECT_EQ(texts.size(), count);
}
