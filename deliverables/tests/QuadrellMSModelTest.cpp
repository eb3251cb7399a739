// quadrell_ms's model files as a host meets them: the model's values travel in the program chunk beside
// the plug-in's own, and the model's links move the plug-in's inputs.

#include "deliverables/tests/DeliverableTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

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
} // namespace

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

    // Switch the model's M/S link on in the state: restoring it makes the side gain follow the mid gain.
    chunk.replace(at, off.size(), "<name>ms_link</name><value>1");
    CPluginHost second;
    ASSERT_TRUE(second.Load(BuiltDeliverablePath("quadrell_ms"))) << second.Error();
    AEffect* s = second.Effect();
    EXPECT_NEAR(s->getParameter(s, kLowGainSide), 0.5f, 1e-6f);
    ASSERT_EQ(second.Dispatch(effSetChunk, 1, static_cast<intptr_t>(chunk.size()), chunk.data()), 1);
    EXPECT_NEAR(s->getParameter(s, kLowGainMid), 0.75f, 1e-6f);
    EXPECT_NEAR(s->getParameter(s, kLowGainSide), 0.75f, 1e-6f);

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
