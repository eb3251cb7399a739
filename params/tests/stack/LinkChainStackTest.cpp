// A long chain of links on a thread with a small stack, as a host's GUI
// thread may have: each link's write reaches the next link, and so on down
// the chain, without the stack growing with it. A thread of its own gives the
// small stack, so this program is marked THREADED.

#include "params/CParamLink.h"
#include "params/CParameter.h"
#include "params/TParamFunction.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
constexpr size_t kStackBytes = 256 * 1024;
constexpr int kChain = 10000;

/** Runs `work` on a thread of its own with a stack of `bytes`, and waits for it. */
void RunOnStack(size_t bytes, const std::function<void()>& work)
{
    pthread_attr_t attributes;
    ASSERT_EQ(0, pthread_attr_init(&attributes));
    ASSERT_EQ(0, pthread_attr_setstacksize(&attributes, bytes));
    pthread_t thread;
    auto entry = [](void* argument) -> void*
    {
        (*static_cast<const std::function<void()>*>(argument))();
        return nullptr;
    };
    ASSERT_EQ(0, pthread_create(&thread, &attributes, entry, const_cast<std::function<void()>*>(&work)));
    pthread_attr_destroy(&attributes);
    ASSERT_EQ(0, pthread_join(thread, nullptr));
}

/** A parameter of 0..1 that counts its writes and its gestures. */
class CChainParam : public CParameter
{
public:
    CChainParam() { GetModifiableInfo().SetMax(1.0f); }
    void SetValue(float value) override
    {
        ++writes;
        CParameter::SetValue(value);
    }
    void BeginChange() override
    {
        ++begins;
        CParameter::BeginChange();
    }
    int writes = 0;
    int begins = 0;
};
} // namespace

// p[0] -> p[1] -> ... -> p[n]; the last one links back to p[1], and p[n/2] to itself: the loop and the
// self link end as they do in a short chain. Each link writes once per move: p[1] and p[n/2] are written
// (and begin a gesture) a second time, by the way back and by the self link, with what they hold.
TEST(LinkChainStackTest, TenThousandChainedLinksRunOnAQuarterMegabyteStack)
{
    std::vector<std::unique_ptr<CChainParam>> parameters;
    for (int i = 0; i <= kChain; ++i)
    {
        parameters.push_back(std::make_unique<CChainParam>());
    }
    std::vector<std::unique_ptr<CParamLink>> links;
    auto link = [&](int from, int to)
    {
        links.push_back(std::make_unique<CParamLink>(parameters[from].get(), parameters[to].get()));
        links.back()->SetEnabled(true);
    };
    for (int i = 0; i < kChain; ++i)
    {
        link(i, i + 1);
    }
    link(kChain, 1);
    link(kChain / 2, kChain / 2);
    for (auto& parameter : parameters)
    {
        parameter->writes = 0;
    }

    RunOnStack(kStackBytes,
               [&]
               {
                   parameters[0]->SetValue(0.5f);
                   parameters[0]->BeginChange();
                   parameters[0]->EndChange();
               });
    for (int i = 0; i <= kChain; ++i)
    {
        const int twice = i == 1 || i == kChain / 2 ? 2 : 1;
        ASSERT_EQ(0.5f, parameters[i]->GetValue()) << i;
        ASSERT_EQ(twice, parameters[i]->writes) << i;
        ASSERT_EQ(twice, parameters[i]->begins) << i;
        ASSERT_FALSE(parameters[i]->IsChanging()) << i;
    }
}
