#include "generations/early2007/params/CParamConnection.h"
#include "generations/older/params/OlderLinkRules.h"

#include "params/CEditorModel.h"
#include "params/CParamLink.h"
#include "params/CParamMultiLink.h"
#include "params/CParameter.h"

#include <gtest/gtest.h>

namespace
{
/**
 * A mirror of a plug-in input: it tells its listeners of every write, and the test can make it report its
 * value again later, as a mirror that is polled reports a restore after the restore ended.
 */
class CInputMirror : public CParameter
{
public:
    explicit CInputMirror(float value)
    {
        GetModifiableInfo().SetMax(10.0f);
        CParameter::SetValue(value);
    }
    void SetValue(float value) override
    {
        CParameter::SetValue(value);
        ReportLate();
    }
    void ReportLate() { m_reported.Trigger(); }
    INotifier* GetChangeNotifier() override { return &m_reported; }

private:
    CListenerList m_reported;
};

CParameter* NewSkinParam(float value)
{
    auto* parameter = new CParameter;
    parameter->SetValueSetNotification(CParameter::EValueSetNotification::EverySet);
    parameter->GetModifiableInfo().SetMax(10.0f);
    parameter->SetValue(value);
    return parameter;
}

/** The links of a generation. */
struct SGeneration
{
    const char* name;
    SLinkRules rules;
};

const SGeneration kGenerations[] = {{"older", older::LinkRules}, {"early 2007", SLinkRules{}}};

/**
 * A skin's model objects over two plug-in inputs a and b: links a -> b and p -> a, a multi link from a into
 * b and p, a connection between a and b, a link from a to a display d; p is a persistent parameter of the
 * skin. Made and bound in the order an earlier skin makes them: each object switched on when it is read,
 * its ends bound when the skin ends.
 */
struct SSkin
{
    SSkin(CEditorModel& model, CInputMirror& a, CInputMirror& b, const SLinkRules& rules)
        : p(NewSkinParam(0.0f)), d(NewSkinParam(0.0f))
    {
        model.AddParameter(p);
        model.AddParameter(d);
        CParamLink* links[] = {new CParamLink, new CParamLink, new CParamLink};
        for (CParamLink* link : links)
        {
            link->SetRules(rules);
            link->SetEnabled(true);
            model.AddParamLink(link);
        }
        auto* multiLink = new CParamMultiLink;
        multiLink->SetRules(rules);
        multiLink->SetEnabled(true);
        model.AddParamMultiLink(multiLink);
        auto* connection = new early2007::CParamConnection;
        connection->SetEnabled(true);
        model.AddHoldableLink(connection);

        links[0]->SetTarget(&b);
        links[0]->SetSource(&a);
        links[1]->SetTarget(&a);
        links[1]->SetSource(p);
        links[2]->SetTarget(d);
        links[2]->SetSource(&a);
        multiLink->AddTarget(&b);
        multiLink->AddTarget(p);
        multiLink->AddSource(&a);
        connection->SetFirst(&a);
        connection->SetSecond(&b);
    }

    CParameter* p;
    CParameter* d;
};

/** An editor's restore of its persistent values: a gesture on each, held by the restore under way. */
void RestorePersistentValue(CEditorModel& model, CParameter* parameter, float value)
{
    parameter->BeginChange();
    parameter->SetValue(value);
    parameter->EndChange();
    model.HoldRestoredValue(parameter);
}
} // namespace

// A skin loads over the plug-in's state and gets its persistent value back: the inputs stay as they are,
// the persistent value stays as restored, and what only follows from them (the display) is brought in line.
TEST(GenerationRestoreTest, ASkinLoadAndItsPersistentValuesKeepTheInputs)
{
    for (const SGeneration& generation : kGenerations)
    {
        CInputMirror a(3.0f);
        CInputMirror b(8.0f);
        CEditorModel model;
        model.AddOwnerStateValue(&a);
        model.AddOwnerStateValue(&b);
        model.BeginRestore();
        SSkin skin(model, a, b, generation.rules);
        RestorePersistentValue(model, skin.p, 6.0f);
        model.EndRestore();
        a.ReportLate();
        b.ReportLate();
        EXPECT_EQ(3.0f, a.GetValue()) << generation.name;
        EXPECT_EQ(8.0f, b.GetValue()) << generation.name;
        EXPECT_EQ(6.0f, skin.p->GetValue()) << generation.name;
        EXPECT_EQ(3.0f, skin.d->GetValue()) << generation.name;

        a.SetValue(5.0f);
        EXPECT_EQ(5.0f, skin.d->GetValue()) << generation.name << ": the links work afterwards";
    }
}

// The host hands a chunk while the editor is open: the inputs and the editor's persistent value come back
// exactly as saved, also when the inputs' mirrors report them again after the restore.
TEST(GenerationRestoreTest, AChunkReadWhileTheEditorIsOpenGivesBackTheSavedInputs)
{
    for (const SGeneration& generation : kGenerations)
    {
        CInputMirror a(1.0f);
        CInputMirror b(1.0f);
        CEditorModel model;
        model.AddOwnerStateValue(&a);
        model.AddOwnerStateValue(&b);
        SSkin skin(model, a, b, generation.rules);
        skin.p->SetValue(2.0f);

        model.BeginRestore();
        a.SetValue(3.0f);
        b.SetValue(8.0f);
        RestorePersistentValue(model, skin.p, 6.0f);
        model.EndRestore();
        a.ReportLate();
        b.ReportLate();
        EXPECT_EQ(3.0f, a.GetValue()) << generation.name;
        EXPECT_EQ(8.0f, b.GetValue()) << generation.name;
        EXPECT_EQ(6.0f, skin.p->GetValue()) << generation.name;
        EXPECT_EQ(3.0f, skin.d->GetValue()) << generation.name;
    }
}
