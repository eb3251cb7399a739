#include "generations/early2007/gui/Early2007SkinLanguage.h"
#include "generations/older/gui/OlderSkinLanguage.h"

#include "core/CListenerList.h"
#include "gui/skin/testing/SkinLanguageTest.h"
#include "lang/model/ModelRegistration.h"
#include "params/CParameter.h"

#include <gtest/gtest.h>

#include <string>

// An older or early-2007 skin whose links, multi link and connection tie two
// plug-in inputs together, built while the editor restores: the inputs and
// the skin's persistent value come back exactly as they were saved, at the
// skin's load and at a chunk read while the editor is open.

namespace
{
/**
 * A plug-in input as the editor's mirror of it shows it: every write is reported, also of an equal value,
 * and it can report again later (a polled mirror reports a restore after the restore ended).
 */
class CMirroredInput : public CParameter
{
public:
    CMirroredInput() { GetModifiableInfo().SetMax(10.0f); }
    void SetValue(float value) override
    {
        CParameter::SetValue(value);
        Tell();
    }
    void Tell() { m_reports.Trigger(); }
    INotifier* GetChangeNotifier() override { return &m_reports; }

private:
    CListenerList m_reports;
};

struct SGeneration
{
    const char* name;
    const SSkinLanguage& (*language)();
};

const SGeneration kGenerations[] = {{"older", &older::GetSkinLanguage},
                                    {"early 2007", &early2007::GetSkinLanguage}};

/** p is the skin's persistent parameter, d a display that follows input0. */
const char* const kSkin = R"(<SKIN>
    <PARAM id="p" max="10"/><PARAM id="d" max="10"/>
    <PARAM_LINK from="input0" to="input1"/>
    <PARAM_LINK from="p" to="input0"/>
    <PARAM_MULTI_LINK from="input0" to="input1;p"/>
    <PARAM_CONNECTION id1="input0" id2="input1"/>
    <PARAM_LINK from="input0" to="d"/>
    <PERSISTENT_PARAMS param_ids="p"/>
  </SKIN>)";

class GenerationSkinRestoreTest : public SkinLanguageTest
{
protected:
    /**
     * The skin over the plug-in's inputs at 3 and 8, which the plug-in's own state keeps; built inside the
     * editor's restore, which the caller ends.
     */
    void LoadSkin(const SGeneration& generation)
    {
        NewWindow();
        a.SetValue(3.0f);
        b.SetValue(8.0f);
        window->model.AddOwnerStateValue(&a);
        window->model.AddOwnerStateValue(&b);
        window->model.BeginRestore();
        ASSERT_TRUE(Build(generation.language(), kSkin,
                          [this](CObjectRegistry& registry)
                          {
                              RegisterParameter("input0", &a, registry);
                              RegisterParameter("input1", &b, registry);
                          }));
        ASSERT_STREQ("p", parser->GetBuilder().GetModelBuilder().GetPersistentIds());
        EXPECT_TRUE(Lines(0).empty()) << Lines(0).front();
    }

    /** The editor's restore of the skin's persistent value: a gesture, held by the restore under way. */
    void RestorePersistentValue(float value)
    {
        IParam* p = parser->GetRegistry().GetParameter("p");
        p->BeginChange();
        p->SetValue(value);
        p->EndChange();
        window->model.HoldRestoredValue(p);
    }

    /** The saved state after the mirrors' late reports; what only follows from it is brought in line. */
    void ExpectRestored(float inputA, float inputB, float persistent, const char* generation)
    {
        a.Tell();
        b.Tell();
        EXPECT_EQ(inputA, a.GetValue()) << generation;
        EXPECT_EQ(inputB, b.GetValue()) << generation;
        EXPECT_EQ(persistent, parser->GetRegistry().GetParameter("p")->GetValue()) << generation;
        EXPECT_EQ(inputA, parser->GetRegistry().GetParameter("d")->GetValue()) << generation;
    }

    CMirroredInput a;
    CMirroredInput b;
};
} // namespace

TEST_F(GenerationSkinRestoreTest, ASkinLoadAndAChunkReadWhileItIsOpenGiveBackTheSavedInputs)
{
    for (const SGeneration& generation : kGenerations)
    {
        LoadSkin(generation);
        RestorePersistentValue(6.0f);
        window->model.EndRestore();
        ExpectRestored(3.0f, 8.0f, 6.0f, generation.name);

        window->model.BeginRestore();
        a.SetValue(1.0f);
        b.SetValue(9.0f);
        RestorePersistentValue(4.0f);
        window->model.EndRestore();
        ExpectRestored(1.0f, 9.0f, 4.0f, generation.name);

        a.SetValue(5.0f);
        EXPECT_EQ(5.0f, parser->GetRegistry().GetParameter("d")->GetValue())
            << generation.name << ": the links work afterwards";
        EXPECT_EQ(5.0f, b.GetValue()) << generation.name;
    }
}
