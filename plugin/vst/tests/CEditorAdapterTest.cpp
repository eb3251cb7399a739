/*
 * Drives an editor adapter from both sides and checks what comes out of the other. Calls a host
 * would make (getRect, open, idle, close) must appear in the probe GUI's log, while a trigger of
 * the GUI's size notifier must travel through the adapter and the effect to the host callback,
 * which collects the sizes in g_sizes. The log, the destroyed flag and the notifier belong to the
 * test, so they can still be read once the adapter has deleted the GUI object.
 */
#include "plugin/vst/CEditorAdapter.h"

#include "core/CListenerList.h"
#include "plugin/IPluginGUI.h"
#include "plugin/vst/AudioEffectX.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
/** Records what the adapter asks of the GUI object. */
class CAdapterProbeGUI : public IPluginGUI
{
public:
    CAdapterProbeGUI(std::vector<std::string>& log, bool* destroyed, CListenerList& sizeNotifier)
        : sizeNotifier(sizeNotifier), m_log(log), m_destroyed(destroyed)
    {
    }
    ~CAdapterProbeGUI() override { *m_destroyed = true; }
    void SetContext(IPluginContext*) override { m_log.push_back("SetContext"); }
    bool Open(void*) override
    {
        m_log.push_back("Open");
        return true;
    }
    void Close() override { m_log.push_back("Close"); }
    void SetVisible(bool visible) override { m_log.push_back(visible ? "Show" : "Hide"); }
    void SetRect(int32_t, int32_t, int32_t, int32_t) override {}
    void RedrawAll() override { m_log.push_back("RedrawAll"); }
    // Fills the caller's struct and returns the same pointer. The parameter hides the member,
    // hence this->size; a test resizes the GUI by assigning that member.
    SPluginGUISize* GetSize(SPluginGUISize* size) override
    {
        *size = this->size;
        return size;
    }
    const char* GetName() const override { return ""; }
    INotifier* GetSizeNotifier() override { return &sizeNotifier; }
    INotifier* GetChangeNotifier() override { return &changeNotifier; }
    void OnIdle() override { m_log.push_back("Idle"); }
    bool Write(IOutputArchive&) const override { return true; }
    bool Read(IInputArchive&) override { return true; }

    SPluginGUISize size{640, 480};
    CListenerList& sizeNotifier;
    CListenerList changeNotifier;

private:
    std::vector<std::string>& m_log;
    bool* m_destroyed;
};

std::vector<std::pair<intptr_t, intptr_t>> g_sizes;

// Width arrives in the index and height in the value. The version is answered with 2400 and
// everything else with 1.
intptr_t AdapterHost(AEffect*, int32_t opcode, int32_t index, intptr_t value, void*, float)
{
    if (opcode == audioMasterSizeWindow)
    {
        g_sizes.emplace_back(index, value);
    }
    return opcode == audioMasterVersion ? 2400 : 1;
}
} // namespace

TEST(EditorAdapter, ForwardsTheHostsEditorCalls)
{
    std::vector<std::string> log;
    bool destroyed = false;
    CListenerList sizeNotifier; // outlives the GUI object, so the adapter's goodbye can be seen
    // Never deleted here: the adapter takes ownership, and the destroyed flag proves it at the end
    // of the inner scope.
    auto* gui = new CAdapterProbeGUI(log, &destroyed, sizeNotifier);
    // Declared outside the inner scope so that it outlives the adapter, which is given its
    // address.
    AudioEffectX effect(AdapterHost, 1, 1);
    g_sizes.clear();
    {
        CEditorAdapter adapter(gui, &effect);

        ERect* rect = nullptr;
        EXPECT_EQ(adapter.getRect(&rect), 1);
        ASSERT_NE(rect, nullptr);
        EXPECT_EQ(rect->top, 0);
        EXPECT_EQ(rect->left, 0);
        EXPECT_EQ(rect->bottom, 480);
        EXPECT_EQ(rect->right, 640);

        gui->sizeNotifier.Trigger(); // closed: the host is not asked to resize
        EXPECT_TRUE(g_sizes.empty());

        int window = 0;
        EXPECT_EQ(adapter.open(&window), 1);
        for (int i = 0; i < 6; ++i)
        {
            adapter.idle();
        }
        // Six idle calls give seven entries after Open and Show, because the fourth call redraws
        // before it idles.
        EXPECT_EQ(log, (std::vector<std::string>{"Open", "Show", "Idle", "Idle", "Idle", "RedrawAll", "Idle",
                                                 "Idle", "Idle"}));

        gui->size = {800, 600};
        // The trigger carries no size, so 800 by 600 can reach the host only if the size is asked
        // for again.
        gui->sizeNotifier.Trigger();
        ASSERT_EQ(g_sizes.size(), 1u);
        EXPECT_EQ(g_sizes[0], (std::pair<intptr_t, intptr_t>(800, 600)));

        adapter.close();
        // Drops what close logged, so the next comparison starts at the second Open.
        log.clear();
        adapter.open(&window); // a new open redraws once again on its fourth idle call
        for (int i = 0; i < 4; ++i)
        {
            adapter.idle();
        }
        EXPECT_EQ(log,
                  (std::vector<std::string>{"Open", "Show", "Idle", "Idle", "Idle", "RedrawAll", "Idle"}));
        EXPECT_FALSE(destroyed);
    }
    EXPECT_TRUE(destroyed);
    // A listener left behind would be a pointer to the destroyed adapter, called on the next
    // trigger.
    EXPECT_EQ(sizeNotifier.GetCount(), 0);
}
