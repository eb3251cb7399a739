// Hosts call one effect from several threads at once: the audio thread, the GUI thread and threads of their
// own. These tests start threads (the suites are named "...Threads") and belong in the ThreadSanitizer run.

#include "BuiltDeliverables.h"
#include "deliverables/tests/DeliverableTestSupport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

/** Threads that wait for each other before they start their loops. */
class CLatch
{
public:
    explicit CLatch(int count) : m_count(count) {}
    void ArriveAndWait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (--m_count == 0)
            m_arrived.notify_all();
        else
            m_arrived.wait(lock, [this] { return m_count == 0; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    int m_count;
};

/** What every host answers; nothing is recorded, so any thread may call it. */
intptr_t SharedHostCallback(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    switch (opcode)
    {
    case audioMasterVersion:
        return 2400;
    case audioMasterGetSampleRate:
        return 44100;
    case audioMasterGetBlockSize:
        return 512;
    default:
        return 0;
    }
}

/** One effect of a built library, opened as a host opens it, for calls from several threads. */
class CSharedHost
{
public:
    explicit CSharedHost(const char* path)
    {
        m_library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        if (m_library == nullptr)
            return;
        using Entry = AEffect* (*)(audioMasterCallback);
        auto entry = reinterpret_cast<Entry>(dlsym(m_library, "VSTPluginMain"));
        m_effect = entry != nullptr ? entry(&SharedHostCallback) : nullptr;
        Dispatch(effOpen);
        Dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
        Dispatch(effSetBlockSize, 0, 512);
    }
    ~CSharedHost()
    {
        Dispatch(effClose);
        if (m_library != nullptr)
            dlclose(m_library);
    }
    CSharedHost(const CSharedHost&) = delete;
    CSharedHost& operator=(const CSharedHost&) = delete;

    AEffect* Effect() const { return m_effect; }
    intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f) const
    {
        return m_effect != nullptr ? m_effect->dispatcher(m_effect, opcode, index, value, ptr, opt) : 0;
    }
    std::string Text(int32_t opcode, int32_t index) const
    {
        char text[256] = {};
        Dispatch(opcode, index, 0, text);
        text[sizeof(text) - 1] = 0;
        return text;
    }

private:
    void* m_library = nullptr;
    AEffect* m_effect = nullptr;
};

class DeliverableThreads : public ::testing::TestWithParam<SBuiltDeliverable>
{
};
} // namespace

// A host restarts the processing (effMainsChanged off and on) on its audio thread while its editor thread
// asks for every parameter's texts and reads the chunk it was handed last: the texts and the chunk stay whole
// and the same, and nothing the one thread frees or rewrites is read by the other (the sanitizer builds
// report any such access).
TEST_P(DeliverableThreads, ResumeWhileAnotherThreadReadsEveryParameterText)
{
    CSharedHost host(GetParam().path);
    ASSERT_NE(host.Effect(), nullptr) << GetParam().path;
    const int32_t count = host.Effect()->numParams;
    std::vector<std::string> names, labels;
    for (int32_t i = 0; i < count; ++i)
    {
        names.push_back(host.Text(effGetParamName, i));
        labels.push_back(host.Text(effGetParamLabel, i));
    }
    void* chunk = nullptr;
    const intptr_t chunkSize = host.Dispatch(effGetChunk, 1, 0, &chunk);
    ASSERT_GT(chunkSize, 1);
    const std::string chunkText(static_cast<const char*>(chunk), static_cast<size_t>(chunkSize));
    host.Dispatch(effMainsChanged, 0, 1);

    CLatch start(2);
    std::atomic<bool> stop{false};
    int64_t restarts = 0;
    int64_t passes = 0;
    std::vector<std::string> wrong;
    std::thread restarter(
        [&]
        {
            start.ArriveAndWait();
            const Clock::time_point end = Clock::now() + std::chrono::seconds(3);
            do
            {
                host.Dispatch(effMainsChanged, 0, 0);
                host.Dispatch(effMainsChanged, 0, 1);
                ++restarts;
            } while (Clock::now() < end);
            stop.store(true);
        });
    std::thread reader(
        [&]
        {
            start.ArriveAndWait();
            do
            {
                for (int32_t i = 0; i < count; ++i)
                {
                    const std::string name = host.Text(effGetParamName, i);
                    host.Text(effGetParamDisplay, i);
                    const std::string label = host.Text(effGetParamLabel, i);
                    if ((name != names[i] || label != labels[i]) && wrong.size() < 10)
                        wrong.push_back(std::to_string(i) + ": \"" + name + "\" \"" + label + "\"");
                }
                if (chunkText.compare(0, std::string::npos, static_cast<const char*>(chunk),
                                      static_cast<size_t>(chunkSize)) != 0 &&
                    wrong.size() < 10)
                    wrong.push_back("the chunk changed");
                ++passes;
            } while (!stop.load());
        });
    restarter.join();
    reader.join();
    host.Dispatch(effMainsChanged, 0, 0);

    EXPECT_TRUE(wrong.empty()) << wrong.front();
    EXPECT_GT(restarts, 0);
    EXPECT_GT(passes, 0);
}

INSTANTIATE_TEST_SUITE_P(Built, DeliverableThreads, ::testing::ValuesIn(kBuiltDeliverables),
                         [](const ::testing::TestParamInfo<SBuiltDeliverable>& info)
                         { return std::string(info.param.name); });
