// quadrell_ms's model files as a host meets them: the model's values travel in the program chunk beside
// the plug-in's own, and the model's links move the plug-in's inputs.

#include "deliverables/tests/DeliverableTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace
{
std::string ProgramChunk(CPluginHost& host)
{
    void* data = nullptr;
    const intptr_t size = host.Dispatch(effGetChunk, 1, 0, &data);
    return size > 0 ? std::string(static_cast<const char*>(data), static_cast<size_t>(size)) : std::string();
}

/** The text of the model state's entry for `id`, as the chunk holds it. */
std::string ModelEntry(const std::string& chunk, const std::string& id)
{
    const size_t at = chunk.find("<name>" + id + "</name>");
    if (at == std::string::npos)
        return "";
    const size_t end = chunk.find("</value>", at);
    return end == std::string::npos ? "" : chunk.substr(at, end - at);
}

constexpr int kLowGainMid = 10;
constexpr int kLowGainSide = 40;
constexpr int kGain1Mid = 19;
constexpr int kGain1Side = 49;
// Host values of the gains (-40..40 dB).
constexpr float kPlus6dB = 46.0f / 80.0f;
constexpr float kMinus20dB = 20.0f / 80.0f;

/** Polls `condition` every 10 ms for 10 s at most, for work the worker does on its own time. */
template <class F> bool Eventually(F condition)
{
    for (int attempt = 0; attempt < 1000; ++attempt)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

/**
 * Returns once the worker has handed on every change notified before the call: band 1's mid gain moves
 * twice and, with the M/S link on, its side gain follows each time. Leaves both band 1 gains at 0.7.
 */
bool LetTheWorkerCatchUp(CPluginHost& host)
{
    AEffect* e = host.Effect();
    for (const float value : {0.3f, 0.7f})
    {
        e->setParameter(e, kGain1Mid, value);
        if (!Eventually([&] { return e->getParameter(e, kGain1Side) == value; }))
            return false;
    }
    return true;
}

std::vector<float> InputValues(CPluginHost& host)
{
    std::vector<float> values;
    for (const int index : InputParameters(host))
        values.push_back(host.Effect()->getParameter(host.Effect(), index));
    return values;
}
} // namespace

// With the M/S link on, the host sets the side gain apart from the mid gain. Restored into a fresh instance
// or across a program switch, the state comes back value for value: the link only follows later changes.
TEST(QuadrellMSModel, ARestoreKeepsTheSideGainApartFromTheLinkedMidGain)
{
    CPluginHost first;
    ASSERT_TRUE(first.Load(BuiltDeliverablePath("quadrell_ms"))) << first.Error();
    AEffect* f = first.Effect();
    std::string linked = ProgramChunk(first);
    const std::string off = "<name>ms_link</name><value>0";
    ASSERT_NE(linked.find(off), std::string::npos) << linked;
    linked.replace(linked.find(off), off.size(), "<name>ms_link</name><value>1");
    ASSERT_EQ(first.Dispatch(effSetChunk, 1, static_cast<intptr_t>(linked.size()), linked.data()), 1);
    f->setParameter(f, kLowGainMid, kPlus6dB);
    ASSERT_TRUE(Eventually([&] { return f->getParameter(f, kLowGainSide) == kPlus6dB; })) << "the link is on";
    f->setParameter(f, kLowGainSide, kMinus20dB);
    ASSERT_TRUE(LetTheWorkerCatchUp(first));
    ASSERT_EQ(f->getParameter(f, kLowGainSide), kMinus20dB);
    ASSERT_EQ(first.ParameterDisplay(kLowGainMid), "6.00000 dB");
    ASSERT_EQ(first.ParameterDisplay(kLowGainSide), "-20.00000 dB");
    const std::string saved = ProgramChunk(first);

    CPluginHost second;
    ASSERT_TRUE(second.Load(BuiltDeliverablePath("quadrell_ms"))) << second.Error();
    AEffect* s = second.Effect();
    ASSERT_EQ(
        second.Dispatch(effSetChunk, 1, static_cast<intptr_t>(saved.size()), const_cast<char*>(saved.data())),
        1);
    EXPECT_EQ(s->getParameter(s, kLowGainMid), kPlus6dB);
    EXPECT_EQ(s->getParameter(s, kLowGainSide), kMinus20dB);
    // Nor does the worker move it later, when it hands on what the restore changed.
    ASSERT_TRUE(LetTheWorkerCatchUp(second));
    EXPECT_EQ(s->getParameter(s, kLowGainSide), kMinus20dB);
    EXPECT_EQ(ProgramChunk(second), saved);

    // To another program (one without the link) and back.
    const std::vector<float> before = InputValues(second);
    second.Dispatch(effSetProgram, 0, 1);
    EXPECT_EQ(s->getParameter(s, kLowGainSide), 0.5f);
    second.Dispatch(effSetProgram, 0, 0);
    EXPECT_EQ(InputValues(second), before);
    ASSERT_TRUE(LetTheWorkerCatchUp(second));
    EXPECT_EQ(InputValues(second), before);
    EXPECT_EQ(s->getParameter(s, kLowGainMid), kPlus6dB);
    EXPECT_EQ(s->getParameter(s, kLowGainSide), kMinus20dB);
    EXPECT_EQ(ProgramChunk(second), saved);
}

TEST(QuadrellMSModel, ModelValuesAndInputsTravelInTheProgramChunk)
{
    CPluginHost first;
    ASSERT_TRUE(first.Load(BuiltDeliverablePath("quadrell_ms"))) << first.Error();
    AEffect* e = first.Effect();
    ASSERT_EQ(first.ParameterName(kLowGainMid), "Low Gain (M)");
    ASSERT_EQ(first.ParameterName(kLowGainSide), "Low Gain (S)");
    e->setParameter(e, kLowGainMid, 0.75f);

    // The model's record: no model name, so "model" inside "model", holding the GUI state.
    std::string chunk = ProgramChunk(first);
    EXPECT_NE(chunk.find("<model><model><state><paramStates><paramCount>1</paramCount>"), std::string::npos)
        << chunk;
    const std::string off = "<name>ms_link</name><value>0";
    const size_t at = chunk.find(off);
    ASSERT_NE(at, std::string::npos) << chunk;

    // Switch the model's M/S link on in the state. The state holds both gains, and restoring it keeps both:
    // the link does not move the side gain then.
    chunk.replace(at, off.size(), "<name>ms_link</name><value>1");
    CPluginHost second;
    ASSERT_TRUE(second.Load(BuiltDeliverablePath("quadrell_ms"))) << second.Error();
    AEffect* s = second.Effect();
    ASSERT_EQ(second.Dispatch(effSetChunk, 1, static_cast<intptr_t>(chunk.size()), chunk.data()), 1);
    EXPECT_NEAR(s->getParameter(s, kLowGainMid), 0.75f, 1e-6f);
    EXPECT_NEAR(s->getParameter(s, kLowGainSide), 0.5f, 1e-6f);

    // A later host change of the mid gain moves the side gain from the worker.
    s->setParameter(s, kLowGainMid, 0.25f);
    for (int attempt = 0; attempt < 300 && s->getParameter(s, kLowGainSide) != 0.25f; ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_NEAR(s->getParameter(s, kLowGainSide), 0.25f, 1e-6f);

    // Its chunk, into a fresh instance: the model value and the plug-in inputs both come back.
    const std::string saved = ProgramChunk(second);
    EXPECT_EQ(ModelEntry(saved, "ms_link"), "<name>ms_link</name><value>1");
    CPluginHost third;
    ASSERT_TRUE(third.Load(BuiltDeliverablePath("quadrell_ms"))) << third.Error();
    AEffect* t = third.Effect();
    ASSERT_EQ(
        third.Dispatch(effSetChunk, 1, static_cast<intptr_t>(saved.size()), const_cast<char*>(saved.data())),
        1);
    EXPECT_EQ(ModelEntry(ProgramChunk(third), "ms_link"), "<name>ms_link</name><value>1");
    EXPECT_NEAR(t->getParameter(t, kLowGainMid), 0.25f, 1e-6f);
    EXPECT_NEAR(t->getParameter(t, kLowGainSide), 0.25f, 1e-6f);
    EXPECT_EQ(ProgramChunk(third), saved);
}
