/*
 * Tests the two functions that turn a section's five coefficients into a curve over frequency, one
 * giving linear gain and the other phase in turns. Make builds either from literal coefficients
 * and a sample rate. The first tests compare values with results worked out by hand; the later
 * ones check that clones, in-place copies and a trip through XML text keep both class and values.
 * The copy and archive tests register the classes before anything else.
 */
#include "core/CFactoryRegistry.h"
#include "core/CXMLArchive.h"
#include "core/TObjectPointerReader.h"
#include "core/TObjectPointerWriter.h"
#include "params/FunctionValueCopy.h"
#include "plugin/dsp/filters/CBiquadGain.h"
#include "plugin/dsp/filters/CBiquadPhaseShift.h"
#include "plugin/dsp/filters/DSPRegistration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace
{
// The section is y = c0 x + c1 x1 + c2 x2 + c3 y1 + c4 y2, feedback added, not subtracted. A rate
// of 0 stands for "not set" and is passed on as an inverse of 0 instead of dividing by zero.
template <class T> T Make(double c0, double c1, double c2, double c3, double c4, double rate)
{
    T function;
    const double coefficients[5] = {c0, c1, c2, c3, c4};
    function.SetCoefficients(coefficients);
    function.SetInvSampleRate(rate != 0.0 ? 1.0 / rate : 0.0);
    return function;
}
} // namespace

TEST(BiquadResponse, IdentitySectionHasUnitGainAndNoPhaseUpToHalfTheRate)
{
    const CBiquadGain gain = Make<CBiquadGain>(1, 0, 0, 0, 0, 44100.0);
    const CBiquadPhaseShift phase = Make<CBiquadPhaseShift>(1, 0, 0, 0, 0, 44100.0);
    for (float f : {0.0f, 20.0f, 1000.0f, 22050.0f})
    {
        EXPECT_EQ(1.0f, gain.GetValue(f)) << f;
        EXPECT_EQ(0.0f, phase.GetValue(f)) << f;
    }
    // Half the rate, 22050 Hz, still counts as inside; just above it both functions return 0
    // instead of a mirrored value.
    EXPECT_EQ(0.0f, gain.GetValue(22051.0f));
    EXPECT_EQ(0.0f, phase.GetValue(22051.0f));
}

TEST(BiquadResponse, EvaluatesMagnitudeAndPhaseOfTheSection)
{
    // One-pole feedback y = x + 0.5 y1: gain 2 at 0 Hz, 1/1.5 at Nyquist.
    const CBiquadGain gain = Make<CBiquadGain>(1, 0, 0, 0.5, 0, 44100.0);
    // The denominator is 1 - 0.5 at 0 Hz and 1 + 0.5 at half the rate, where the delayed sample
    // changes sign.
    EXPECT_FLOAT_EQ(2.0f, gain.GetValue(0.0f));
    EXPECT_FLOAT_EQ(1.0f / 1.5f, gain.GetValue(22050.0f));
    // A one-sample delay, evaluated at e^(+iw): the angle w of the numerator, in turns.
    const CBiquadPhaseShift delay = Make<CBiquadPhaseShift>(0, 1, 0, 0, 0, 48000.0);
    // 6000 / 48000 is an eighth of a turn.
    EXPECT_NEAR(0.125, delay.GetValue(6000.0f), 1e-6);
    // An inverted delay lies in the lower half plane: 1 - acos(re / r) / 2pi.
    const CBiquadPhaseShift inverted = Make<CBiquadPhaseShift>(0, -1, 0, 0, 0, 48000.0);
    // Inversion adds half a turn: 0.5 + 0.125 = 0.625, reported in that form and not as -0.375.
    EXPECT_NEAR(0.625, inverted.GetValue(6000.0f), 1e-6);
    // Numerator minus denominator: a pure feedback section gives a negative phase.
    const CBiquadPhaseShift feedback = Make<CBiquadPhaseShift>(1, 0, 0, 0.5, 0, 48000.0);
    const double w = 2.0 * 3.14159265358979323846 * 0.125;
    // The numerator's angle is 0. The denominator 1 - 0.5 e^(iw) is about 0.646 - 0.354i, below
    // the real axis, so its angle counts as 0.920 turns. The difference stays at -0.920 and is not
    // wrapped to 0.080.
    const double expected = -(
        1.0 - std::acos((1.0 - 0.5 * std::cos(w)) / std::hypot(1.0 - 0.5 * std::cos(w), 0.5 * std::sin(w))) /
                  (2.0 * 3.14159265358979323846));
    EXPECT_NEAR(expected, feedback.GetValue(6000.0f), 1e-6);
    // Without a sample rate every frequency is taken at 0 Hz.
    const CBiquadGain unset = Make<CBiquadGain>(1, 0, 0, 0.5, 0, 0.0);
    // With an inverse rate of 0 the upper limit doesn't cut in either, so 10000 Hz gives the 0 Hz
    // gain of 2.
    EXPECT_FLOAT_EQ(2.0f, unset.GetValue(10000.0f));
}

TEST(BiquadResponse, ClonesKeepTheValuesAndTheClass)
{
    // Five different coefficients, so that a lost or swapped one changes the curve.
    const CBiquadGain gain = Make<CBiquadGain>(0.5, 0.1, 0.2, 0.3, -0.2, 48000.0);
    std::unique_ptr<IParamFunction> clone(gain.Clone());
    EXPECT_STREQ(CBiquadGain::CLASS_ID, clone->GetClassID());
    for (float f : {0.0f, 100.0f, 5000.0f, 23000.0f})
    {
        EXPECT_EQ(gain.GetValue(f), clone->GetValue(f));
    }
    const CBiquadPhaseShift phase = Make<CBiquadPhaseShift>(0.5, 0.1, 0.2, 0.3, -0.2, 48000.0);
    std::unique_ptr<IParamFunction> phaseClone(phase.Clone());
    EXPECT_STREQ(CBiquadPhaseShift::CLASS_ID, phaseClone->GetClassID());
    EXPECT_EQ(phase.GetValue(3000.0f), phaseClone->GetValue(3000.0f));
}

TEST(BiquadResponse, RegisteredResponsesCopyTheirValuesInPlace)
{
    RegisterDSPClasses();
    CBiquadGain gain;
    CBiquadPhaseShift phase;
    const CBiquadGain gainSource = Make<CBiquadGain>(0.5, 0.1, 0.2, 0.3, -0.2, 48000.0);
    const CBiquadPhaseShift phaseSource = Make<CBiquadPhaseShift>(0.5, 0.1, 0.2, 0.3, -0.2, 48000.0);
    ASSERT_TRUE(CopyFunctionValues(gain, gainSource));
    ASSERT_TRUE(CopyFunctionValues(phase, phaseSource));
    // The loop below also shows that this refused copy left the earlier values of gain intact.
    EXPECT_FALSE(CopyFunctionValues(gain, phaseSource)) << "classes differ";
    for (float f : {0.0f, 1000.0f, 20000.0f})
    {
        EXPECT_EQ(gainSource.GetValue(f), gain.GetValue(f));
        EXPECT_EQ(phaseSource.GetValue(f), phase.GetValue(f));
    }
}

TEST(BiquadResponse, RegisteredFunctionsRoundTripThroughTheArchive)
{
    RegisterDSPClasses();
    // Only the second result is checked: the registry is shared, so an earlier test may already
    // have registered the classes and the first call may return false too.
    EXPECT_FALSE(RegisterDSPClasses()) << "a second call finds every pair present";
    CFactoryRegistry& registry = CFactoryRegistry::GetInstance();
    for (const char* id : {CBiquadGain::CLASS_ID, CBiquadPhaseShift::CLASS_ID})
    {
        std::unique_ptr<IParamFunction> asInterface(
            registry.CreateAs<IParamFunction>(id, IParamFunction::INTERFACE_ID));
        ASSERT_NE(nullptr, asInterface) << id;
        EXPECT_STREQ(id, asInterface->GetClassID());
        void* asItself = registry.Create(id);
        ASSERT_NE(nullptr, asItself) << id;
        // Create returns a void pointer, which can't be deleted as such; the id decides which
        // class to cast back to. The text is compared, not the pointer.
        if (std::strcmp(id, CBiquadGain::CLASS_ID) == 0)
        {
            delete static_cast<CBiquadGain*>(asItself);
        }
        else
        {
            delete static_cast<CBiquadPhaseShift*>(asItself);
        }
    }

    const CBiquadGain gain = Make<CBiquadGain>(0.9, -1.7, 0.8, 1.6, -0.7, 44100.0);
    const CBiquadPhaseShift phase = Make<CBiquadPhaseShift>(0.9, -1.7, 0.8, 1.6, -0.7, 44100.0);
    CXMLArchive out("Test");
    ASSERT_TRUE(WriteObjectPointer<const IParamFunction>(out, &gain, "gain"));
    ASSERT_TRUE(WriteObjectPointer<const IParamFunction>(out, &phase, "phase"));
    char* text = nullptr;
    ASSERT_TRUE(out.SaveText(text));
    const std::string document(text);
    // SaveText hands over an array that the caller must free, so the text is copied into a string
    // first.
    delete[] text;
    EXPECT_NE(std::string::npos, document.find("<inputCoeff0>0.9</inputCoeff0>")) << document;
    EXPECT_NE(std::string::npos, document.find("<type>{F5A5C4CC-51D6-49ec-A269-A3B2B1E8037E}</type>"));

    CXMLArchive in("Test");
    ASSERT_TRUE(in.LoadText(document.c_str(), document.size()));
    IParamFunction* gainRead = nullptr;
    IParamFunction* phaseRead = nullptr;
    ASSERT_TRUE(ReadObjectPointer(in, "gain", gainRead));
    ASSERT_TRUE(ReadObjectPointer(in, "phase", phaseRead));
    // The objects read back belong to the caller.
    std::unique_ptr<IParamFunction> ownedGain(gainRead);
    std::unique_ptr<IParamFunction> ownedPhase(phaseRead);
    ASSERT_NE(nullptr, gainRead);
    ASSERT_NE(nullptr, phaseRead);
    EXPECT_STREQ(CBiquadGain::CLASS_ID, gainRead->GetClassID());
    EXPECT_STREQ(CBiquadPhaseShift::CLASS_ID, phaseRead->GetClassID());
    // The archive keeps six significant digits.
    for (float f : {0.0f, 50.0f, 440.0f, 8000.0f})
    {
        // The gain tolerance is relative to the value, the phase tolerance absolute, since a phase
        // can lie near 0.
        EXPECT_NEAR(gain.GetValue(f), gainRead->GetValue(f), 1e-3 * gain.GetValue(f)) << f;
        EXPECT_NEAR(phase.GetValue(f), phaseRead->GetValue(f), 1e-3) << f;
    }
}

TEST(BiquadResponse, ReadingReportsAMissingKeyButReadsTheOthers)
{
    CXMLArchive archive("R");
    archive.WriteDouble("inputCoeff0", 0.25);
    archive.WriteDouble("outputCoeff2", -0.5);
    CBiquadGain gain;
    // The keys between the two are absent, so reading must go on past a gap and still return false
    // at the end.
    EXPECT_FALSE(gain.Read(archive));
    EXPECT_EQ(0.25, gain.GetCoefficient(0));
    // The second output coefficient is stored last, at index 4, after three input coefficients and
    // the first output one.
    EXPECT_EQ(-0.5, gain.GetCoefficient(4));
}
