/*
 * Checks that the function classes can be created from their identifiers and survive being written
 * to XML and read back as polymorphic objects. The registry is keyed by a class identifier
 * together with an interface identifier, and a pair that was not registered must give null. A
 * table pairs each function class with a check made from one template, and several tests walk that
 * table. The registry is shared by the whole program, so the fixture makes sure of the
 * registration before a test, and the counts assume that nothing else is registered.
 */
#include "params/ParamsRegistration.h"

#include "core/CFactoryRegistry.h"
#include "core/TStaticFactory.h"
#include "params/CConstantParamFunction.h"
#include "params/CMIDICCSetting.h"
#include "params/CParamFunctionsComposition.h"
#include "params/CParamFunctionsProduct.h"
#include "params/IAction.h"
#include "params/ICurve.h"
#include "params/INonModifiableCurve.h"
#include "params/INonModifiableParam.h"
#include "params/INonModifiableSurface.h"
#include "params/IParam.h"
#include "params/IParamInfo.h"
#include "params/ISurface.h"
#include "params/T2ParamsFunction.h"
#include "params/TParamFunction.h"
#include "params/tests/ParamsTestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace
{
using L = CFunctionsLibrary;

// Zero, a negative number and NaN are included because logarithms, roots and divisions behave
// specially there. Results can be NaN themselves, so they are compared with SameValue: a plain ==
// would fail for two NaNs.
const float kArguments[] = {0.0f, 1.0f, -1.0f, 0.37f, std::numeric_limits<float>::quiet_NaN()};

void ExpectSameValues(const IParamFunction& expected, const IParamFunction& actual)
{
    for (float x : kArguments)
    {
        EXPECT_TRUE(SameValue(expected.GetValue(x), actual.GetValue(x)))
            << "x = " << x << ": " << expected.GetValue(x) << " vs " << actual.GetValue(x);
    }
}

void ExpectSameValues(const I2ParamsFunction& expected, const I2ParamsFunction& actual)
{
    for (float x : kArguments)
    {
        for (float y : kArguments)
        {
            EXPECT_TRUE(SameValue(expected.GetValue(x, y), actual.GetValue(x, y)))
                << "x = " << x << ", y = " << y;
        }
    }
}

// Gives the check the interface that a class must not be available as. The general template has no
// body, so using it with a further interface fails to compile until a specialisation is added.
template <class I> struct OtherInterface;
template <> struct OtherInterface<IParamFunction>
{
    using Type = I2ParamsFunction;
};
template <> struct OtherInterface<I2ParamsFunction>
{
    using Type = IParamFunction;
};

std::string SwapCase(const char* text)
{
    std::string swapped(text);
    for (char& c : swapped)
    {
        // The cast to unsigned char is needed because the cctype functions are undefined for
        // negative values other than EOF, and char may be signed.
        const unsigned char u = static_cast<unsigned char>(c);
        c = static_cast<char>(std::isupper(u) ? std::tolower(u) : std::toupper(u));
    }
    return swapped;
}

/**
 * Creates the class by its identifier as itself and as its function
 * interface, writes it through the XML archive as a polymorphic object and
 * reads it back: the copy must have the same class and the same values.
 */
template <class C, class I> void CheckFunctionClass()
{
    CFactoryRegistry& registry = CFactoryRegistry::GetInstance();
    SCOPED_TRACE(C::CLASS_ID);

    // Create takes the class and then the interface; passing the class identifier twice asks for
    // the object as itself. The cast is right only if the registered creator returns a pointer to
    // that same type, and the new object belongs to the caller.
    std::unique_ptr<C> self(static_cast<C*>(registry.Create(C::CLASS_ID, C::CLASS_ID)));
    ASSERT_NE(nullptr, self);
    EXPECT_STREQ(C::CLASS_ID, self->GetClassID());
    // The short form, with no interface named, must also give the object as itself.
    std::unique_ptr<C> selfShort(static_cast<C*>(registry.Create(C::CLASS_ID)));
    ASSERT_NE(nullptr, selfShort);

    std::unique_ptr<I> function(registry.CreateAs<I>(C::CLASS_ID, I::INTERFACE_ID));
    ASSERT_NE(nullptr, function);
    EXPECT_STREQ(C::CLASS_ID, function->GetClassID());
    ExpectSameValues(*self, *function);

    std::string xml;
    // The copy is made from the XML alone and through the interface, so the right class can come
    // back only if its identifier was written; the search for the type element below confirms
    // that.
    std::unique_ptr<I> copy = RoundTripPointer<I>(function.get(), I::INTERFACE_ID, &xml);
    ASSERT_NE(nullptr, copy) << xml;
    EXPECT_NE(function.get(), copy.get());
    EXPECT_STREQ(C::CLASS_ID, copy->GetClassID());
    EXPECT_NE(std::string::npos, xml.find(std::string("<type>") + C::CLASS_ID + "</type>")) << xml;
    ExpectSameValues(*function, *copy);

    using Other = typename OtherInterface<I>::Type;
    EXPECT_EQ(nullptr, registry.Create(C::CLASS_ID, Other::INTERFACE_ID));
    // Identifiers are compared with regard to case. This needs a letter in each of them: one made
    // only of digits would come back from SwapCase unchanged and be found.
    EXPECT_EQ(nullptr, registry.Create(SwapCase(C::CLASS_ID).c_str(), I::INTERFACE_ID));
    EXPECT_EQ(nullptr, registry.Create(C::CLASS_ID, SwapCase(I::INTERFACE_ID).c_str()));
}

struct RegisteredClass
{
    const char* classId;
    // A plain function pointer hides the template types, so classes with different interfaces can
    // stand in one list.
    void (*check)();
};

template <class C, class I> RegisteredClass Row()
{
    return {C::CLASS_ID, &CheckFunctionClass<C, I>};
}

const std::vector<RegisteredClass>& FunctionClasses()
{
    // Built once, on the first call. A class added here also changes the expected number of
    // registrations, so the registration and its count constant have to change with it.
    static const std::vector<RegisteredClass> classes = {
        Row<TParamFunction<L::Identity>, IParamFunction>(),
        Row<TParamFunction<L::Square>, IParamFunction>(),
        Row<TParamFunction<L::SquareRoot>, IParamFunction>(),
        Row<TParamFunction<L::Exp>, IParamFunction>(),
        Row<TParamFunction<L::Log>, IParamFunction>(),
        Row<TParamFunction<L::NormExp>, IParamFunction>(),
        Row<TParamFunction<L::NormLog>, IParamFunction>(),
        Row<TParamFunction<L::NormExp1>, IParamFunction>(),
        Row<TParamFunction<L::NormLog1>, IParamFunction>(),
        Row<TParamFunction<L::NormExp2>, IParamFunction>(),
        Row<TParamFunction<L::NormLog2>, IParamFunction>(),
        Row<TParamFunction<L::NormExp3>, IParamFunction>(),
        Row<TParamFunction<L::NormLog3>, IParamFunction>(),
        Row<TParamFunction<L::TodB>, IParamFunction>(),
        Row<TParamFunction<L::FromdB>, IParamFunction>(),
        Row<CParamFunctionsComposition, IParamFunction>(),
        Row<T2ParamsFunction<L::Average>, I2ParamsFunction>(),
        Row<T2ParamsFunction<L::Max>, I2ParamsFunction>(),
        Row<T2ParamsFunction<L::Min>, I2ParamsFunction>(),
        Row<T2ParamsFunction<L::Sum>, I2ParamsFunction>(),
        Row<T2ParamsFunction<L::Difference>, I2ParamsFunction>(),
        Row<T2ParamsFunction<L::Product>, I2ParamsFunction>(),
        Row<T2ParamsFunction<L::Division>, I2ParamsFunction>(),
        Row<T2ParamsFunction<L::Module>, I2ParamsFunction>(),
        Row<T2ParamsFunction<L::Distance>, I2ParamsFunction>(),
        Row<CConstantParamFunction, IParamFunction>(),
        Row<CParamFunctionsProduct, IParamFunction>(),
    };
    return classes;
}

class ParamsRegistrationTest : public ::testing::Test
{
protected:
    void SetUp() override { EnsureParamsRegistered(); }
};
} // namespace

TEST_F(ParamsRegistrationTest, EveryFunctionClassIsCreatedByIdentifierAndSurvivesTheArchive)
{
    for (const RegisteredClass& registered : FunctionClasses())
    {
        registered.check();
    }
}

TEST_F(ParamsRegistrationTest, MidiSettingIsRegisteredAsItselfOnly)
{
    CFactoryRegistry& registry = CFactoryRegistry::GetInstance();
    const char* id = CMIDICCSetting::CLASS_ID;
    EXPECT_STREQ("{F6541269-6409-4db8-B203-22D1BA7AD106}", id);
    std::unique_ptr<CMIDICCSetting> setting(registry.CreateAs<CMIDICCSetting>(id, id));
    ASSERT_NE(nullptr, setting);
    EXPECT_STREQ(id, setting->GetClassID());
    EXPECT_EQ(6, setting->GetCurve());
    // The setting is not a function, so asking for it through either function interface must give
    // null even though its class identifier is known.
    EXPECT_EQ(nullptr, registry.Create(id, IParamFunction::INTERFACE_ID));
    EXPECT_EQ(nullptr, registry.Create(id, I2ParamsFunction::INTERFACE_ID));
    EXPECT_EQ(nullptr, registry.Create(SwapCase(id).c_str()));

    // The fields are changed before writing, so that a field missing from the archive does not go
    // unnoticed; the curve, for one, starts at 6 and must come back as 10.
    setting->SetChannel(3);
    setting->SetNumber(74);
    setting->SetValue(true);
    setting->SetCurve(10);
    setting->SetMin(-12.0f);
    setting->SetMax(0.37f);
    std::unique_ptr<CMIDICCSetting> copy = RoundTripPointer<CMIDICCSetting>(setting.get(), id);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(3, copy->GetChannel());
    EXPECT_EQ(74, copy->GetNumber());
    EXPECT_TRUE(copy->GetValue());
    EXPECT_EQ(10, copy->GetCurve());
    EXPECT_EQ(-12.0f, copy->GetMin());
    // An exact comparison: 0.37 has no exact binary form, so the archive must write enough digits
    // for the same float to be read back.
    EXPECT_EQ(0.37f, copy->GetMax());
}

TEST_F(ParamsRegistrationTest, RegistrationSetIsCompleteAndRegisteringAgainChangesNothing)
{
    // The first call (made by EnsureParamsRegistered) found every key new.
    EXPECT_EQ(kParamsRegistrationCount, ParamsRegistrationsAtStartUp());
    // The swept histories (two classes, two pairs each) are checked in their own tests: an unsized
    // history is not a readable document.
    EXPECT_EQ(kParamsRegistrationCount, static_cast<int32_t>(FunctionClasses().size() * 2 + 1 + 4));
    // Registering returns the number of new keys, so a second call returns 0. The classes are
    // checked once more below, to show that the repeated calls did not disturb the existing
    // entries.
    EXPECT_EQ(0, RegisterParamsClasses());
    // Besides the measured-curve classes this program registers nothing else,
    // so the registry holds exactly these.
    EXPECT_EQ(kCurveFunctionsRegistrationCount, CurveFunctionRegistrationsAtStartUp());
    EXPECT_EQ(0, RegisterCurveFunctionClasses());
    EXPECT_EQ(kParamsRegistrationCount + kCurveFunctionsRegistrationCount,
              CFactoryRegistry::GetInstance().GetCount());
    for (const RegisteredClass& registered : FunctionClasses())
    {
        registered.check();
    }
}

TEST_F(ParamsRegistrationTest, UnknownOrMismatchedIdentifiersCreateNothing)
{
    CFactoryRegistry& registry = CFactoryRegistry::GetInstance();
    EXPECT_EQ(nullptr,
              registry.Create("{00000000-0000-0000-0000-000000000000}", IParamFunction::INTERFACE_ID));
    // A two-argument class cannot be read where a one-argument function is expected.
    T2ParamsFunction<L::Sum> sum;
    CXMLArchive out("Document");
    // The write has to succeed first, so that the failure below can only come from reading. The
    // reader then refuses the class and holds no object, instead of treating it as a function of
    // one argument.
    ASSERT_TRUE(WriteObjectPointer(out, static_cast<I2ParamsFunction*>(&sum), "object"));
    TObjectPointerReader<IParamFunction> reader;
    EXPECT_FALSE(out.ReadObject("object", reader));
    EXPECT_EQ(nullptr, reader.GetObject());
}

TEST_F(ParamsRegistrationTest, NullFunctionPointerRoundTripsAsNull)
{
    CXMLArchive out("Document");
    ASSERT_TRUE(WriteObjectPointer(out, static_cast<IParamFunction*>(nullptr), "object"));
    // A null pointer is stored as a mark of its own, with no type element, since there is no
    // object to take a class from.
    EXPECT_EQ(
        "<?xml version=\"1.0\" encoding=\"utf-8\" ?><Document><object><isNull>1</isNull></object></Document>",
        SaveText(out));
    // Starts from a real object, so that the null afterwards shows the read has cleared the
    // pointer. Reading a stored null counts as success, not as a failure.
    IParamFunction* function = TParamFunction<L::Identity>::GetInstance();
    EXPECT_TRUE(ReadObjectPointer(out, "object", function));
    EXPECT_EQ(nullptr, function);
}

// Needs no fixture, because it looks only at the identifier constants and creates nothing through
// the registry.
TEST(ParamsIdentifiersTest, EveryIdentifierIsDistinctAndWellFormed)
{
    std::vector<const char*> ids = {IParamFunction::INTERFACE_ID,
                                    I2ParamsFunction::INTERFACE_ID,
                                    IParamInfo::INTERFACE_ID,
                                    IParam::INTERFACE_ID,
                                    ICurve::INTERFACE_ID,
                                    ISurface::INTERFACE_ID,
                                    INonModifiableParam::INTERFACE_ID,
                                    INonModifiableCurve::INTERFACE_ID,
                                    INonModifiableSurface::INTERFACE_ID,
                                    IObservable::INTERFACE_ID,
                                    IAction::INTERFACE_ID,
                                    CMIDICCSetting::CLASS_ID};
    for (const RegisteredClass& registered : FunctionClasses())
    {
        ids.push_back(registered.classId);
    }
    std::set<std::string> distinct;
    for (const char* id : ids)
    {
        // 32 digits, 4 dashes and 2 braces make 38 characters. This is an ASSERT because the
        // checks below index up to 37 and would read past the end of a shorter string.
        ASSERT_EQ(38u, std::strlen(id)) << id;
        EXPECT_EQ('{', id[0]);
        EXPECT_EQ('}', id[37]);
        // The groups have 8, 4, 4, 4 and 12 digits after the opening brace, which puts the dashes
        // at 9, 14, 19 and 24.
        for (int dash : {9, 14, 19, 24})
        {
            EXPECT_EQ('-', id[dash]) << id;
        }
        distinct.insert(id);
    }
    // The set drops duplicates, so a smaller size means that two classes or interfaces share an
    // identifier, and the registry could not tell them apart.
    EXPECT_EQ(ids.size(), distinct.size());
}
