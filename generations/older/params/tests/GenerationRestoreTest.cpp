#include "generations/early2007/params/CParamConnection.h"
#include "generations/older/params/OlderLinkRules.h"

#include "params/CEditorModel.h"
#include "params/CParamLink.h"
#include "params/CParamMultiLink.h"
#include "testing/CCountedParam.h"

#include <gtest/gtest.h>

namespace
{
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
    SSkin(CEditorModel& model, CTellingParam& a, CTellingParam& b, const SLinkRules& rules)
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

/**
 * Two plug-in inputs, as mirrors that report every write and can report again later (a polled mirror
 * reports a restore after the restore ended), kept in the owner's state; they outlive the model.
 */
struct SPlugin
{
    SPlugin(float a0, float b0) : a(0.0f, 10.0f, a0), b(0.0f, 10.0f, b0)
    {
        model.AddOwnerStateValue(&a);
        model.AddOwnerStateValue(&b);
    }

    /** After a restore that gave a 3, b 8 and p 6, and the mirrors' late reports of it. */
    void ExpectRestored(const SSkin& skin, const char* generation)
    {
        a.Tell();
        b.Tell();
        EXPECT_EQ(3.0f, a.GetValue()) << generation;
        EXPECT_EQ(8.0f, b.GetValue()) << generation;
        EXPECT_EQ(6.0f, skin.p->GetValue()) << generation;
        EXPECT_EQ(3.0f, skin.d->GetValue()) << generation << ": what follows is brought in line";
    }

    CTellingParam a;
    CTellingParam b;
    CEditorModel model;
};
} // namespace

// A skin loads over the plug-in's state and gets its persistent value back: the inputs stay as they are,
// the persistent value stays as restored, and what only follows from them (the display) is brought in line.
TEST(GenerationRestoreTest, ASkinLoadAndItsPersistentValuesKeepTheInputs)
{
    for (const SGeneration& generation : kGenerations)
    {
        SPlugin plugin(3.0f, 8.0f);
        plugin.model.BeginRestore();
        SSkin skin(plugin.model, plugin.a, plugin.b, generation.rules);
        RestorePersistentValue(plugin.model, skin.p, 6.0f);
        plugin.model.EndRestore();
        plugin.ExpectRestored(skin, generation.name);

        plugin.a.SetValue(5.0f);
        EXPECT_EQ(5.0f, skin.d->GetValue()) << generation.name << ": the links work afterwards";
    }
}

// The host hands a chunk while the editor is open: the inputs and the editor's persistent value come back
// exactly as saved.
TEST(GenerationRestoreTest, AChunkReadWhileTheEditorIsOpenGivesBackTheSavedInputs)
{
    for (const SGeneration& generation : kGenerations)
    {
        SPlugin plugin(1.0f, 1.0f);
        SSkin skin(plugin.model, plugin.a, plugin.b, generation.rules);
        skin.p->SetValue(2.0f);

        plugin.model.BeginRestore();
        plugin.a.SetValue(3.0f);
        plugin.b.SetValue(8.0f);
        RestorePersistentValue(plugin.model, skin.p, 6.0f);
        plugin.model.EndRestore();
        plugin.ExpectRestored(skin, generation.name);
    }
}
