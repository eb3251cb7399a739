/*
 * Exercises CEditorModel: the saved state document and reading it back, a restore driven by the
 * owner, bad input, the fallback objects, the two registries, clearing and disposing, nested
 * updates, and the order in which ties are released. Most tests build a CSampleModel, whose values
 * are both added to the model and registered under names, then change values and compare counts or
 * values at the far end of a link. Parameters that links write to are declared before the model,
 * because the links may still refer to them while the model is being destroyed.
 */
#include "params/CEditorModel.h"

#include "core/CXMLArchive.h"
#include "core/IDynamicObject.h"
#include "params/CConstantParamFunction.h"
#include "params/CCurveFromParamOverTime.h"
#include "params/CGUIState.h"
#include "params/CParamConnection.h"
#include "params/CParamLink.h"
#include "params/CParamMultiLink.h"
#include "params/CSurfaceValueParam.h"
#include "params/IDetachable.h"
#include "params/T2ParamsFunction.h"
#include "params/tests/CountingListener.h"
#include "params/tests/ParamsTestSupport.h"
#include "testing/CCountedParam.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

namespace
{
/** A registry entry over one value object: answers the interfaces the object has. */
template <class T> class CEntry : public IDynamicObject
{
public:
    // Keeps a plain pointer and deletes nothing: destroying an entry leaves the value object
    // alive, so the object needs an owner of its own.
    explicit CEntry(T* object) : m_object(object) {}
    const CDynamicType& GetType() const override
    {
        static const CDynamicType s_type{"test entry", ""};
        return s_type;
    }
    void* QueryInterface(const char* id) override
    {
        // The branches are chosen at compile time because a static_cast from T to an interface it
        // does not derive from would not compile. A curve entry, for example, contains no code for
        // IParam.
        if constexpr (std::is_base_of<IParam, T>::value)
        {
            if (std::strcmp(id, IParam::INTERFACE_ID) == 0)
            {
                // The cast to the exact interface must happen before the conversion to void*. The
                // receiver can only cast back to that same interface, and with several bases its
                // address may differ from that of T.
                return static_cast<IParam*>(m_object);
            }
        }
        if constexpr (std::is_base_of<ICurve, T>::value)
        {
            if (std::strcmp(id, ICurve::INTERFACE_ID) == 0)
            {
                return static_cast<ICurve*>(m_object);
            }
        }
        if constexpr (std::is_base_of<ISurface, T>::value)
        {
            if (std::strcmp(id, ISurface::INTERFACE_ID) == 0)
            {
                return static_cast<ISurface*>(m_object);
            }
        }
        // This one is not guarded by a compile-time test, so T has to derive from IObservable for
        // the template to compile.
        if (std::strcmp(id, IObservable::INTERFACE_ID) == 0)
        {
            return static_cast<IObservable*>(m_object);
        }
        return nullptr;
    }
    const void* QueryInterface(const char* id) const override
    {
        // The lookup changes nothing in the entry, so the const version can share it.
        return const_cast<CEntry*>(this)->QueryInterface(id);
    }

private:
    T* m_object;
};

/** A model with three parameters, one curve and one surface, registered by name. */
struct CSampleModel
{
    CSampleModel()
    {
        // The tests keep these raw pointers as shortcuts. Nothing here deletes the objects,
        // because the model takes over what is added to it.
        gain = new CCountedParam(0.0f, 10.0f, 0.0f);
        mix = new CCountedParam(0.0f, 1.0f, 0.0f);
        freq = new CCountedParam(20.0f, 20000.0f, 20.0f);
        curve = new CCurve();
        surface = new CSurface();
        for (auto& item :
             {std::make_pair("gain", gain), std::make_pair("mix", mix), std::make_pair("freq", freq)})
        {
            model.AddParameter(item.second);
            // The flags, as the tests below bear out, stand for: offered in the main registry,
            // offered in the second registry, reported by the notifier of observed objects, and
            // entry owned by the model.
            EXPECT_TRUE(
                model.Register(item.first, new CEntry<CParameter>(item.second), true, false, false, true));
        }
        model.AddCurve(curve);
        EXPECT_TRUE(model.Register("eq", new CEntry<CCurve>(curve), true, false, true, true));
        model.AddSurface(surface);
        EXPECT_TRUE(model.Register("map", new CEntry<CSurface>(surface), true, true, false, true));
        // The model's own value is its ready flag, false during a restore or an update. It starts
        // as true here so that the tests can see it drop and come back.
        model.SetValue(true);
    }

    CEditorModel model;
    CCountedParam* gain;
    CCountedParam* mix;
    CCountedParam* freq;
    CCurve* curve;
    CSurface* surface;
};

// The parameters stand in the order of their names (freq, gain, mix), not in that of their
// registration (gain, mix, freq). Other tests edit this text by searching for fragments of it and
// replacing a fixed number of characters, so a change to a tag, value or count here must be
// carried over to them.
const char* const kGoldenState =
    "<?xml version=\"1.0\" encoding=\"utf-8\" ?><GUI><state>"
    "<paramStates><paramCount>3</paramCount>"
    "<param0><name>freq</name><value>1000</value></param0>"
    "<param1><name>gain</name><value>2.5</value></param1>"
    "<param2><name>mix</name><value>0.75</value></param2></paramStates>"
    "<curveStates><curveCount>1</curveCount><curve0><name>eq</name><value><isNull>0</isNull>"
    "<type>{72E2E475-5248-41cb-BBE2-9E1F1E4BAF30}</type><content><value>3</value></content></value></curve0>"
    "</curveStates>"
    "<surfaceStates><surfaceCount>1</surfaceCount><surface0><name>map</name><value><isNull>0</isNull>"
    "<type>{A5E6BA89-DBC5-4659-BCAB-6CAD11C0FDB3}</type><content /></value></surface0></surfaceStates>"
    "</state></GUI>";

class CEditorModelTest : public ::testing::Test
{
protected:
    // The state documents name functions by type id, which reading has to turn back into objects,
    // so the set-up runs before each test.
    void SetUp() override { EnsureParamsRegistered(); }
};
} // namespace

TEST_F(CEditorModelTest, WritesTheGoldenStateDocument)
{
    CSampleModel sample;
    sample.gain->SetValue(2.5f);
    sample.mix->SetValue(0.75f);
    sample.freq->SetValue(1000.0f);
    CConstantParamFunction three(3.0f);
    sample.curve->SetValue(&three);
    T2ParamsFunction<CFunctionsLibrary::Sum> sum;
    sample.surface->SetValue(&sum);

    CXMLArchive archive("GUI");
    EXPECT_TRUE(sample.model.Write(archive));
    EXPECT_EQ(std::string(kGoldenState), SaveText(archive));

    // A model without objects still writes the three sections, each with a count of 0, instead of
    // leaving them out.
    CEditorModel empty;
    CXMLArchive emptyArchive("GUI");
    EXPECT_TRUE(empty.Write(emptyArchive));
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"utf-8\" ?><GUI><state><paramStates><paramCount>0</paramCount>"
              "</paramStates><curveStates><curveCount>0</curveCount></curveStates><surfaceStates>"
              "<surfaceCount>0</surfaceCount></surfaceStates></state></GUI>",
              SaveText(emptyArchive));
}

TEST_F(CEditorModelTest, ReadingRestoresValuesSkipsUnknownNamesAndReleasesEachLinkOnce)
{
    // Links and connections whose targets live outside the state.
    CCountedParam linked(0.0f, 10.0f, 0.0f);
    CCountedParam unlinked(0.0f, 10.0f, 0.0f);
    CCountedParam connected(0.0f, 1.0f, 0.0f);
    CCountedParam unconnected(0.0f, 1.0f, 0.0f);
    CCountedParam multi(0.0f, 20000.0f, 0.0f);
    CSampleModel sample;
    auto* link = new CParamLink(sample.gain, &linked);
    // Links and connections come in pairs, one enabled and one left disabled, so the test can tell
    // a release that respects the switch from one that writes through everything.
    link->SetEnabled(true);
    auto* disabledLink = new CParamLink(sample.gain, &unlinked);
    auto* connection = new CParamConnection(sample.mix, &connected);
    connection->SetEnabled(true);
    auto* disabledConnection = new CParamConnection(sample.mix, &unconnected);
    auto* multiLink = new CParamMultiLink();
    multiLink->AddSource(sample.freq);
    multiLink->AddTarget(&multi);
    multiLink->SetEnabled(true);
    sample.model.AddParamLink(link);
    sample.model.AddParamLink(disabledLink);
    sample.model.AddParamConnection(connection);
    sample.model.AddParamConnection(disabledConnection);
    sample.model.AddParamMultiLink(multiLink);

    // Inserts an unregistered name, "ghost", as param2 and moves mix to param3. The later searches
    // stay unambiguous after the insertion: "<param2><name>mix" cannot match the ghost, and
    // "</param2></paramStates>" finds the closing tag of the last entry. The count has to grow
    // from 3 to 4, or it would no longer cover mix.
    std::string text(kGoldenState);
    text.replace(text.find("<param2>"), 0, "<param2><name>ghost</name><value>9</value></param2>");
    text.replace(text.find("<param2><name>mix"), 8, "<param3>");
    text.replace(text.find("</param2></paramStates>"), 9, "</param3>");
    text.replace(text.find("<paramCount>3"), 13, "<paramCount>4");

    std::vector<bool> readyDuringRestore;
    // The first round changes the values, the second reads the same state over them. A link that
    // merely reacted to changes would write nothing in the second round.
    for (int round = 0; round < 2; ++round)
    {
        // Writes made while the ties were set up, or in the round before, must not count towards
        // the single write expected below.
        for (CCountedParam* p : {&linked, &unlinked, &connected, &unconnected, &multi})
        {
            p->writes = 0;
        }
        CXMLArchive archive("GUI");
        ASSERT_TRUE(archive.LoadText(text.data(), text.size())) << text;
        // Listener and subscription belong to one round, so the count starts at 0 each time. The
        // subscription is declared second and therefore destroyed first, while its listener still
        // exists.
        CCountingListener readyHeard;
        CSubscription subscription(sample.model.GetChangeNotifier(), readyHeard);
        ASSERT_TRUE(sample.model.Read(archive)) << text;
        EXPECT_TRUE(sample.model.GetValue());
        EXPECT_EQ(2, readyHeard.count) << "not ready while restoring, ready afterwards";

        EXPECT_FLOAT_EQ(2.5f, sample.gain->GetValue());
        EXPECT_FLOAT_EQ(0.75f, sample.mix->GetValue());
        EXPECT_FLOAT_EQ(1000.0f, sample.freq->GetValue());
        // The functions are checked by sampling them: the constant gives 3 wherever it is read,
        // and the sum gives 0.2 + 0.5 = 0.7.
        EXPECT_FLOAT_EQ(3.0f, sample.curve->GetValue()->GetValue(0.2f));
        EXPECT_FLOAT_EQ(0.7f, sample.surface->GetValue()->GetValue(0.2f, 0.5f));

        // Once each on release, also in the second round where no value changed.
        EXPECT_EQ(1, linked.writes) << round;
        EXPECT_EQ(1, connected.writes) << round;
        EXPECT_EQ(1, multi.writes) << round;
        EXPECT_EQ(0, unlinked.writes) << round;
        EXPECT_EQ(0, unconnected.writes) << round;
        EXPECT_FLOAT_EQ(2.5f, linked.GetValue());
        EXPECT_FLOAT_EQ(0.75f, connected.GetValue());
        EXPECT_FLOAT_EQ(1000.0f, multi.GetValue());
    }

    // Links work normally after the restore.
    sample.gain->SetValue(4.0f);
    EXPECT_FLOAT_EQ(4.0f, linked.GetValue());
    EXPECT_EQ(0.0f, unlinked.GetValue());
    // The model goes first: its links leave the targets declared before it.
}

namespace
{
/** A switch whose value turns a link on and off, as a model exposes a link's enabled flag. */
class CLinkSwitch : public CParameter
{
public:
    explicit CLinkSwitch(CParamLink& link) : m_link(link) { GetModifiableInfo().SetMax(1.0f); }
    void SetValue(float value) override
    {
        // The base class stores the value first and the test reads it back, so the threshold
        // applies to what was kept, not to the raw argument. Exactly 0.5 leaves the link off.
        CParameter::SetValue(value);
        m_link.SetEnabled(GetValue() > 0.5f);
    }

private:
    CParamLink& m_link;
};
} // namespace

// The owner restores its state (two values of its own, mid and side) around the model's GUI state, which
// switches on a link from mid to side through another link; a connection and a multi link tie them as well.
// None of them writes a value the restore holds; a value that only follows from the state (a display of
// mid) is brought in line; afterwards they all work.
TEST_F(CEditorModelTest, TheOwnersRestoreKeepsEveryValueItHolds)
{
    // The owner's values outlive the model, whose links leave them when it goes.
    CCountedParam mid(0.0f, 10.0f, 0.0f);
    CCountedParam side(0.0f, 10.0f, 0.0f);
    CCountedParam display(0.0f, 10.0f, 0.0f);
    CSampleModel sample;
    // Tells the model that the owner restores mid and side itself. display is left out on purpose:
    // it merely follows mid, so a link may still write it.
    sample.model.AddOwnerStateValue(&mid);
    sample.model.AddOwnerStateValue(&side);
    // Stays disabled until the restore reaches it through the chain gain, linkSwitch, follow: gain
    // becomes 1, the switch passes 0.5 and the link from mid to side turns on. This happens in the
    // middle of the restore, when the link could copy mid over side.
    auto* follow = new CParamLink(&mid, &side);
    auto* linkSwitch = new CLinkSwitch(*follow);
    auto* switching = new CParamLink(sample.gain, linkSwitch);
    switching->SetEnabled(true);
    auto* shows = new CParamLink(&mid, &display);
    shows->SetEnabled(true);
    sample.model.AddParameter(linkSwitch);
    for (CParamLink* link : {follow, switching, shows})
        sample.model.AddParamLink(link);
    // Together with follow, the connection and the multi link below give three separate ties from
    // mid to side, each able to spoil the restored value of side.
    auto* connection = new CParamConnection(&mid, &side);
    connection->SetEnabled(true);
    sample.model.AddParamConnection(connection);
    auto* multiLink = new CParamMultiLink();
    multiLink->AddSource(&mid);
    multiLink->AddTarget(&side);
    multiLink->SetEnabled(true);
    sample.model.AddParamMultiLink(multiLink);
    ASSERT_FALSE(follow->IsEnabled());

    CGUIState state;
    state.params.push_back(new CParamState("gain", 1.0f));
    // The restore has to begin before the owner writes its own values, so that the ties already
    // enabled are held when mid changes. ApplyGUIState runs nested inside it and must not end it
    // early, which is why the model is still not ready until EndRestore.
    sample.model.BeginRestore();
    mid.SetValue(6.0f);
    side.SetValue(2.0f);
    sample.model.ApplyGUIState(state);
    EXPECT_FALSE(sample.model.GetValue()) << "still restoring";
    sample.model.EndRestore();
    EXPECT_TRUE(sample.model.GetValue());

    EXPECT_TRUE(follow->IsEnabled());
    EXPECT_EQ(6.0f, mid.GetValue());
    // Had one of the three ties written during the restore or on release, side would hold mid's 6
    // instead of 2.
    EXPECT_EQ(2.0f, side.GetValue());
    EXPECT_EQ(1.0f, sample.gain->GetValue());
    EXPECT_EQ(6.0f, display.GetValue());
    // Now that the restore is over, mid and side are ordinary values again and a change to mid
    // does reach side.
    mid.SetValue(7.0f);
    EXPECT_EQ(7.0f, side.GetValue());
    EXPECT_EQ(7.0f, display.GetValue());
}

TEST_F(CEditorModelTest, StatesFromOutsideAreSanitisedOrRefusedWhole)
{
    CSampleModel sample;
    sample.gain->SetValue(1.0f);
    const std::string golden(kGoldenState);

    std::string outOfRange = golden;
    // The 18 characters replaced are exactly "<value>2.5</value>", the entry of gain. Its range
    // ends at 10, so 1e9 is expected to arrive as 10, not to fail the read.
    outOfRange.replace(outOfRange.find("<value>2.5</value>"), 18, "<value>1e9</value>");
    CXMLArchive archive("GUI");
    ASSERT_TRUE(archive.LoadText(outOfRange.data(), outOfRange.size()));
    EXPECT_TRUE(sample.model.Read(archive));
    EXPECT_EQ(10.0f, sample.gain->GetValue());

    // Differs from the 2.5 in the document, so a partly applied state would show in gain.
    sample.gain->SetValue(1.0f);
    // Each replace works on a temporary copy, so both texts carry a single fault: here a function
    // id that no type is registered under, below a count of 7 with one curve present.
    const std::string unknownFunction = std::string(golden).replace(golden.find("{72E2E475"), 9, "{00000000");
    const std::string countTooLarge =
        std::string(golden).replace(golden.find("<curveCount>1"), 13, "<curveCount>7");
    // Both faults sit in the curve section, which comes after the parameters. If gain keeps its 1,
    // the document was read to the end before the first value was applied.
    for (const std::string& text : {unknownFunction, countTooLarge})
    {
        CXMLArchive bad("GUI");
        // The edited texts are still well-formed, so loading succeeds and the refusal has to come
        // from the model.
        ASSERT_TRUE(bad.LoadText(text.data(), text.size()));
        EXPECT_FALSE(sample.model.Read(bad));
        EXPECT_EQ(1.0f, sample.gain->GetValue()) << "nothing of a refused state is applied";
    }

    // A state built in code does not pass through the document reader, so ApplyGUIState itself has
    // to cope with the missing function, the NaN and the value below the range.
    CGUIState state;
    state.curves.push_back(new CCurveState("eq", nullptr));
    state.params.push_back(new CParamState("gain", 3.0f));
    state.params.push_back(new CParamState("freq", std::numeric_limits<float>::quiet_NaN()));
    state.params.push_back(new CParamState("mix", -4.0f));
    // freq holds 1000 from the first read and its minimum is 20. A default of 440 differs from
    // both, so the check below can tell which value was chosen.
    sample.freq->GetModifiableInfo().SetDefault(440.0f);
    // Starts away from 0, so that the 0 expected below must come from limiting -4 to the range.
    sample.mix->SetValue(0.5f);
    sample.model.ApplyGUIState(state);
    EXPECT_EQ(3.0f, sample.gain->GetValue());
    EXPECT_EQ(440.0f, sample.freq->GetValue()) << "NaN takes the default";
    EXPECT_EQ(0.0f, sample.mix->GetValue());
    // The constant 3 comes from the first document, the one read successfully above.
    EXPECT_FLOAT_EQ(3.0f, sample.curve->GetValue()->GetValue(0.2f))
        << "a curve state without function is skipped";
}

TEST_F(CEditorModelTest, FallbacksAreNamedAndExplained)
{
    // Nothing is added or registered: the fallbacks are there from construction, and their texts
    // are what an editor shows for a name it cannot find.
    CEditorModel model;
    IParam* parameter = model.GetFallbackParameter();
    EXPECT_STREQ("?", parameter->GetInfo()->GetName());
    EXPECT_STREQ("?", parameter->GetInfo()->GetUnit());
    EXPECT_STREQ("Parameter not found", parameter->GetInfo()->GetComment());
    EXPECT_EQ(ParamTypeReal, parameter->GetInfo()->GetType());
    EXPECT_EQ(0.0f, parameter->GetValue());
    ICurve* curve = model.GetFallbackCurve();
    EXPECT_STREQ("?", curve->GetInfo()->GetName());
    EXPECT_STREQ("Curve not found", curve->GetInfo()->GetComment());
    EXPECT_STREQ("?", curve->GetInfo()->GetYInfo()->GetUnit());
    EXPECT_STREQ("", curve->GetInfo()->GetXInfo()->GetComment());
    EXPECT_EQ(0.3f, curve->GetValue()->GetValue(0.3f));
    ISurface* surface = model.GetFallbackSurface();
    EXPECT_STREQ("?", surface->GetInfo()->GetName());
    EXPECT_STREQ("Surface not found", surface->GetInfo()->GetComment());
    EXPECT_STREQ("?", surface->GetInfo()->GetZInfo()->GetName());
    EXPECT_FLOAT_EQ(0.5f, surface->GetValue()->GetValue(0.2f, 0.8f));
    EXPECT_STREQ("?", model.GetFallbackActionObject().GetItem().GetName());
    EXPECT_STREQ("Action not found", model.GetFallbackActionObject().GetItem().GetComment());
    // The fallback action can be called like a real one but reports failure.
    EXPECT_FALSE(model.GetFallbackAction()->Execute());
    EXPECT_STREQ("", model.GetName());
}

TEST_F(CEditorModelTest, RegisteringTakenNamesAndTheSecondRegistry)
{
    CCountedParam other(0.0f, 1.0f, 0.0f);
    // Declared before the sample because the model registers this entry without owning it; the
    // entry must outlive the model.
    CEntry<CParameter> kept(&other);
    CSampleModel sample;
    CCountingListener registeredHeard;
    CCountingListener observedHeard;
    CSubscription registeredSubscription(sample.model.GetRegisteredObjectsChangeNotifier(), registeredHeard);
    CSubscription observedSubscription(sample.model.GetObservedObjectsChangeNotifier(), observedHeard);
    sample.gain->SetValue(5.0f);
    // gain was registered without the flag for observed objects, so its change reaches one
    // notifier. The curve "eq" has that flag, so its change below reaches both: 2 in total for the
    // first, 1 for the second.
    EXPECT_EQ(1, registeredHeard.count);
    EXPECT_EQ(0, observedHeard.count);
    CConstantParamFunction two(2.0f);
    sample.curve->SetValue(&two);
    EXPECT_EQ(2, registeredHeard.count);
    EXPECT_EQ(1, observedHeard.count);

    // A taken name: the owned entry is destroyed by the registry and offered nowhere else.
    EXPECT_FALSE(sample.model.Register("gain", new CEntry<CParameter>(&other), true, true, true, true));
    // "gain" was taken in the main registry but free in the second one. The refusal has to cover
    // both, or the second registry would be left with an entry that has been destroyed.
    EXPECT_EQ(nullptr, sample.model.GetSecondRegistry().Find("gain"));
    other.SetValue(1.0f);
    EXPECT_EQ(2, registeredHeard.count) << "the refused object is not observed";

    // "map" was registered with the second flag set, which makes it available here as well.
    EXPECT_NE(nullptr, sample.model.GetSecondRegistry().Find("map"));
    EXPECT_NE(nullptr, sample.model.GetSecondRegistry().GetSurface("map"));
    // Offered in the second registry alone. The repeated call shows that a name taken there is
    // refused too, although the main registry does not know it.
    EXPECT_TRUE(sample.model.Register("only", new CEntry<CParameter>(&other), false, true, false, true));
    EXPECT_FALSE(sample.model.Register("only", new CEntry<CParameter>(&other), false, true, false, true));
    EXPECT_EQ(nullptr, sample.model.GetRegistry().Find("only"));
    // Entries not owned by the model stay with the caller.
    EXPECT_TRUE(sample.model.Register("kept", &kept, true, true, false, false));
    // A refusal must not destroy this entry as it did the owned one above: it lives on the stack,
    // and the last flag says that it stays with the caller.
    EXPECT_FALSE(sample.model.Register("kept", &kept, true, false, false, false));
}

TEST_F(CEditorModelTest, ClearingLetsGoOfEverythingAndDisposingDeletesEachObjectOnce)
{
    CCountedParam outside(0.0f, 10.0f, 0.0f);
    CSampleModel sample;
    auto* link = new CParamLink(sample.gain, &outside);
    link->SetEnabled(true);
    sample.model.AddParamLink(link);
    // Ties the surface to gain and mix as its two coordinates, which gives the model one more
    // object that refers to others and has to let go of them.
    auto* surfaceValue = new CSurfaceValueParam(sample.surface, sample.gain, sample.mix);
    sample.model.AddSurfaceValueParam(surfaceValue);
    // A recorder is both a curve and an object to detach; the model must delete it once.
    auto* recorder = new CCurveFromParamOverTime(sample.freq, nullptr);
    sample.model.AddCurve(recorder);
    sample.model.AddDetachable(recorder);

    sample.gain->SetValue(3.0f);
    EXPECT_EQ(3.0f, outside.GetValue());
    // Clear cuts the connections between objects but does not delete them: gain, the recorder and
    // the surface value are still used below. Deleting is left to Dispose.
    sample.model.Clear();
    EXPECT_FALSE(sample.model.GetValue());
    sample.gain->SetValue(6.0f);
    EXPECT_EQ(3.0f, outside.GetValue()) << "the cleared link left its source";
    // A tick would normally record the parameter's value; without a parameter the history stays
    // empty.
    recorder->Tick();
    EXPECT_EQ(0, recorder->GetHistory().GetPointsCount()) << "the detached recorder forgot its parameter";
    // The same pointer is expected, not just equal texts: once let go, the surface value describes
    // itself with the information of the model's fallback surface.
    EXPECT_EQ(sample.model.GetFallbackSurface()->GetInfo()->GetZInfo(), surfaceValue->GetInfo());
    // An object that is its own registry entry and sits in the parameters list is deleted once.
    struct CSelfEntry : public CParameter, public IDynamicObject
    {
        const CDynamicType& GetType() const override
        {
            static const CDynamicType s_type{"self", ""};
            return s_type;
        }
        void* QueryInterface(const char* id) override
        {
            // Answers with its own IParam part, so entry and value are one object here, seen
            // through two base classes whose addresses may differ.
            return std::strcmp(id, IParam::INTERFACE_ID) == 0 ? static_cast<IParam*>(this) : nullptr;
        }
        const void* QueryInterface(const char* id) const override
        {
            return const_cast<CSelfEntry*>(this)->QueryInterface(id);
        }
    };
    auto* self = new CSelfEntry();
    sample.model.AddParameter(self);
    // The object is now known in three places: the list of parameters and both registries, with
    // the entry marked as owned. Each of them could claim the deletion.
    EXPECT_TRUE(sample.model.Register("self", self, true, true, false, true));
    // The sample's destructor still runs after this, on a model that is already disposed, so
    // disposing has to leave nothing behind to delete again.
    sample.model.Dispose();
    EXPECT_EQ(0, sample.model.GetRegistry().GetCount());
    EXPECT_EQ(0, sample.model.GetSecondRegistry().GetCount());
}

namespace
{
/** A synchronisable object that records when it was asked to take over its pending value. */
class CRecordingSynchronizable : public ISynchronizable
{
public:
    CRecordingSynchronizable(std::vector<std::string>& events, int& deleted)
        : m_events(events), m_deleted(deleted)
    {
    }
    // Counts through a reference, so the counter, like the list of events, must outlive the model
    // that deletes this object.
    ~CRecordingSynchronizable() override { ++m_deleted; }
    void Synchronize() override { m_events.push_back("synchronize"); }

private:
    std::vector<std::string>& m_events;
    int& m_deleted;
};
} // namespace

TEST_F(CEditorModelTest, UpdatesHoldTheLinksUntilTheOutermostEndAndSynchronisableObjectsComeFirst)
{
    CCountedParam linked(0.0f, 10.0f, 0.0f);
    std::vector<std::string> events;
    int deleted = 0;
    {
        // The inner block ends the model's life before the count of deletions is checked; events,
        // deleted and linked stay outside it.
        CSampleModel sample;
        IEditorModel& model = sample.model;
        auto* link = new CParamLink(sample.gain, &linked);
        link->SetEnabled(true);
        model.AddParamLink(link);
        model.AddSynchronizable(new CRecordingSynchronizable(events, deleted));
        EXPECT_EQ(&sample.model.GetRegistry(), &model.GetRegistry());
        EXPECT_NE(nullptr, model.GetRegistry().GetParameter("gain"));

        linked.writes = 0;
        // If this unmatched end were counted, the two begins below would come to a depth of 1 and
        // the first EndUpdate would already release the links.
        model.EndUpdate(); // without a BeginUpdate: nothing
        model.BeginUpdate();
        model.BeginUpdate();
        EXPECT_FALSE(sample.model.GetValue());
        sample.gain->SetValue(2.0f);
        // Two changes under one update: the target is expected to see a single write, with the
        // last value 3 and no trace of the 2.
        sample.gain->SetValue(3.0f);
        model.EndUpdate();
        EXPECT_EQ(0, linked.writes) << "held until the outermost end";
        EXPECT_FALSE(sample.model.GetValue());
        model.EndUpdate();
        EXPECT_TRUE(sample.model.GetValue());
        EXPECT_EQ(1, linked.writes);
        EXPECT_FLOAT_EQ(3.0f, linked.GetValue());
        // Another unmatched end, this time after a complete update; the model must stay ready.
        model.EndUpdate();
        EXPECT_TRUE(sample.model.GetValue());

        CGUIState state;
        sample.model.CollectGUIState(state);
        sample.model.ApplyGUIState(state);
        // Collecting and applying a state together ask the object once. The updates above added no
        // event, so synchronising belongs to the state and not to BeginUpdate or EndUpdate.
        EXPECT_EQ(std::vector<std::string>{"synchronize"}, events);
    }
    EXPECT_EQ(1, deleted) << "the model owns its synchronisable objects";
}

namespace
{
/** A tie of type `TLink` that notes in `events` when the model releases or detaches it. */
template <class TLink> class TNotedLink : public TLink
{
public:
    // Keeps the reference and the bare pointer, so the list must outlive the tie and the name is
    // expected to be a literal.
    TNotedLink(std::vector<std::string>& events, const char* name) : m_events(events), m_name(name) {}
    void ReleaseHold() override
    {
        // Noted before the base class acts, so the list shows the order in which the model makes
        // its calls, whatever the base class sets off.
        m_events.push_back(std::string("release ") + m_name);
        TLink::ReleaseHold();
    }
    void Detach() override
    {
        m_events.push_back(std::string("detach ") + m_name);
        TLink::Detach();
    }

private:
    std::vector<std::string>& m_events;
    const char* m_name;
};

/** A tie of a kind the model does not know by name. */
class CNotedHoldable : public IHoldableLink
{
public:
    CNotedHoldable(std::vector<std::string>& events) : m_events(events) {}
    void SetHold(bool hold) override { m_held = hold; }
    bool IsHeld() const override { return m_held; }
    // This tie writes to no parameter, so there are no restored values it would have to respect.
    void SetRestoredValues(const CRestoredValues*) override {}
    void ReleaseHold() override
    {
        m_events.push_back("release other");
        m_held = false;
    }
    void Detach() override { m_events.push_back("detach other"); }

private:
    std::vector<std::string>& m_events;
    bool m_held = false;
};
} // namespace

// A released tie may write, so the order of the releases is kept by kind (connections, the ties of other
// kinds, links, multi links), whatever the order the skin added them in; clearing detaches every one of them.
TEST_F(CEditorModelTest, EveryKindOfTieIsHeldReleasedAndDetachedInTheOrderOfItsKind)
{
    // Declared before the sample, because the ties keep a reference to it and belong to the model.
    std::vector<std::string> events;
    CSampleModel sample;
    CEditorModel& model = sample.model;
    // The ties are added in the reverse of the expected order of release, so a model that went by
    // the order of adding would fail here.
    auto* multi = new TNotedLink<CParamMultiLink>(events, "multi link");
    auto* link = new TNotedLink<CParamLink>(events, "link");
    auto* other = new CNotedHoldable(events);
    auto* connection = new TNotedLink<CParamConnection>(events, "connection");
    model.AddParamMultiLink(multi);
    model.AddParamLink(link);
    model.AddHoldableLink(other);
    model.BeginUpdate();
    // One that joins while the model is held is held with the others.
    model.AddParamConnection(connection);
    EXPECT_TRUE(connection->IsHeld());
    EXPECT_TRUE(multi->IsHeld() && link->IsHeld() && other->IsHeld());
    model.EndUpdate();
    EXPECT_FALSE(connection->IsHeld() || multi->IsHeld() || link->IsHeld() || other->IsHeld());
    // The extra parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ((std::vector<std::string>{"release connection", "release other", "release link",
                                        "release multi link"}),
              events);
    // Drops the releases, so that the comparison after Clear sees nothing but the detaching, which
    // follows the same order of kinds.
    events.clear();
    model.Clear();
    EXPECT_EQ(
        (std::vector<std::string>{"detach connection", "detach other", "detach link", "detach multi link"}),
        events);
}
