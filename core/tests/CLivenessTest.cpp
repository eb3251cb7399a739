// A watch tells code that ran a loop whether the object that started it is still there.

#include "core/CLiveness.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
/** An object that runs a "modal loop" (here: a callback) from one of its operations, as an editor does. */
class CLivenessLoopOwner
{
public:
    /** True when the loop left the owner alive, and only then touches it again. */
    bool RunLoop(const std::function<void()>& loop)
    {
        CLivenessWatch watch = m_life.Watch();
        loop();
        if (!watch.IsAlive())
        {
            return false;
        }
        ++loopsDone;
        return true;
    }

    int loopsDone = 0;

private:
    CLiveness m_life;
};

TEST(CLivenessTest, AWatchSeesTheOwnerDeletedDuringItsOwnLoop)
{
    auto* owner = new CLivenessLoopOwner;
    EXPECT_TRUE(owner->RunLoop([] {}));
    EXPECT_EQ(1, owner->loopsDone);
    // The loop deletes the owner: RunLoop must not touch it afterwards (AddressSanitizer sees it if it does).
    EXPECT_FALSE(owner->RunLoop([&] { delete owner; }));
}

TEST(CLivenessTest, EndAndDestructionEndEveryWatchEarlierOrLater)
{
    CLivenessWatch outliving;
    EXPECT_FALSE(outliving.IsAlive());
    {
        CLiveness life;
        outliving = life.Watch();
        CLivenessWatch copy = outliving;
        EXPECT_TRUE(life.IsAlive());
        EXPECT_TRUE(copy.IsAlive());
        life.End();
        EXPECT_FALSE(life.IsAlive());
        EXPECT_FALSE(copy.IsAlive());
        EXPECT_FALSE(life.Watch().IsAlive());
    }
    {
        CLiveness life;
        outliving = life.Watch();
        EXPECT_TRUE(outliving.IsAlive());
    }
    EXPECT_FALSE(outliving.IsAlive());
}
} // namespace
