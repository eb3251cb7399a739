/*
 * Tests that turn model text into a CEditorModel and examine the result: registered identifiers,
 * descriptions, links, logged messages, saved state and memory use. Text goes through Build(),
 * which writes it to a temporary file for LoadModelFile(). The outcome is then read from the
 * model's first registry, checked for persistent objects, from its second, checked for exposed
 * ones, and from the log by way of Lines() and Dump(). Where time matters, SClockedModel supplies
 * a clock that moves when its timer is ticked. That clock is installed through the static
 * CClock::Set(), so it has to be taken out again before it is destroyed.
 */
#include "core/CClock.h"
#include "core/CMessageLog.h"
#include "core/CVirtualClock.h"
#include "core/CXMLArchive.h"
#include "core/IDynamicObject.h"
#include "lang/model/ModelFiles.h"
#include "lang/model/tests/ModelFileSupport.h"
#include "lang/model/tests/ModelTestSupport.h"
#include "params/CConstantParamFunction.h"
#include "params/CEditorModel.h"
#include "params/CSurfaceFromCurveOverTime.h"
#include "params/ICurve.h"
#include "params/IParamFunction.h"
#include "params/IRefreshable.h"
#include "params/ParamsRegistration.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
// One log message with its text held as a std::string, so that tests can compare it with == and
// print it. Level 0 counts as an error in these tests and level 1 as a warning.
struct SLine
{
    int level;
    std::string text;
};

std::vector<SLine> Lines(const CMessageLog& log)
{
    std::vector<SLine> lines;
    for (const CMessageLogLine& line : log.GetLines())
        lines.push_back({line.level, line.text.GetText()});
    return lines;
}

// Joins the log into "level: text" lines, for instance "1: ghost: cannot register object. Unknown
// object id.". It serves as the failure message of most checks, and the memory budget test also
// searches it, so changing the format breaks that test.
std::string Dump(const CMessageLog& log)
{
    std::string text;
    for (const SLine& line : Lines(log))
        text += std::to_string(line.level) + ": " + line.text + "\n";
    return text;
}

/** Parses `text` as the product model file of the fake plug-in. */
bool Build(const std::string& text, CEditorModel& model, CMessageLog& log, IPluginContext* plugin)
{
    // The folder has to live until LoadModelFile() has read the file. The return expression is
    // evaluated before the locals are destroyed, so that holds here. The fixed name "model.model"
    // also appears in the expected parse error.
    CTemporaryFolder folder;
    const std::string path = folder.Write("model.model", text);
    return LoadModelFile(&log, path.c_str(), &model, plugin, nullptr, nullptr, nullptr);
}

// Several entries refer to things out of the usual order on purpose. GAIN_LINK is instantiated
// before the band0.gain it reads from, and CURVE_VALUE_PARAM must pass without a message. The two
// objects in PERSISTENT_OBJECTS already carry persistent="true", so naming them twice must be
// harmless.
const char* const kRealisticModel = R"(<?xml version="1.0" encoding="UTF-8"?>
<MODEL id="eq" refresh_time_ms="100" dsp.input0_refresh_time="30" dsp.output1_refresh_time="-1">
  <VARIABLE id="range" value="24"/>
  <TEMPLATE id="GAIN_LINK" band="0">
    <PARAM_LINK id="link$band$" from="band$band$.gain" to="dsp.input$band$"/>
  </TEMPLATE>
  <GAIN_LINK band="0"/>
  <PARAM id="band0.gain" min="-$range$" max="$range$" default="0" unit="dB" name="Gain" persistent="true" exposed="true"/>
  <PARAM id="width" type="boolean" min="-5" persistent="true"/>
  <PARAM id="a" max="10"/>
  <PARAM id="b" max="10"/>
  <PARAM id="alive_seen" type="boolean" persistent="true"/>
  <PARAM_LINK from="alive" to="alive_seen"/>
  <PARAM_CONNECTION id="ab" id1="a" id2="b" mode="diff"/>
  <PARAM_MULTI_LINK id="ml" from="a;b" to="width" mux_function="max" enabled="false"/>
  <CURVE id="shape" x_min="10" x_max="20" persistent="true"/>
  <CURVE_LINK id="cl" from="dsp.output_curve0" to="shape"/>
  <CURVE_FROM_PARAM_OVER_TIME id="history" param_id="dsp.output0" duration_ms="1000" refresh_time_ms="250ms" paused="true"/>
  <SURFACE_FROM_CURVE_OVER_TIME id="spectrogram" curve_id="shape" duration_ms="2000"/>
  <SURFACE_VALUE_PARAM id="probe" surface_id="spectrogram" x_param_id="a" y_param_id="b"/>
  <CURVE_VALUE_PARAM id="skipped"/>
  <EXPOSED_OBJECTS object_ids="history;history.refresh_time_ms;history.paused;link0.enabled;alive;dsp.input0;dsp.output1;probe"/>
  <PERSISTENT_OBJECTS object_ids="band0.gain;shape"/>
</MODEL>
)";

TEST(CModelBuilderTest, ARealisticModelBuildsItsPersistentAndExposedObjectsAndLinksThem)
{
    // The plug-in and the timer are declared ahead of the model, so they are destroyed after it
    // and its links and timer clients never outlive what they point to.
    CFakePlugin plugin;
    CManualTimer timer;
    CEditorModel model(&timer, nullptr);
    CCountingListener ready;
    // Added before the load, because the notification counted further down is sent while the model
    // is being built.
    model.GetChangeNotifier()->AddListener(&ready);
    CMessageLog log;
    ASSERT_TRUE(Build(kRealisticModel, model, log, &plugin)) << Dump(log);
    EXPECT_EQ(log.Count(0), 0) << Dump(log);
    EXPECT_EQ(log.Count(1), 0) << Dump(log);
    EXPECT_STREQ(model.GetName(), "eq");

    // Parameters "a" and "b" are missing here because nothing marks them persistent, although
    // links and the surface value parameter use them.
    EXPECT_EQ(RegisteredIds(model.GetRegistry()),
              (std::set<std::string>{"alive_seen", "band0.gain", "shape", "width"}));
    // The list mixes whole objects with members of objects, such as history.paused, and with
    // link0.enabled, which is addressed through the id that the template produced from
    // "link$band$" with band 0.
    EXPECT_EQ(RegisteredIds(model.GetSecondRegistry()),
              (std::set<std::string>{"alive", "band0.gain", "dsp.input0", "dsp.output1", "history",
                                     "history.paused", "history.refresh_time_ms", "link0.enabled", "probe"}));

    // Ready once, and the link from "alive" saw it go from 0 to 1.
    EXPECT_EQ(ready.count, 1);
    EXPECT_EQ(model.GetSecondRegistry().GetNonModifiableParameter("alive")->GetValue(), 1.0f);
    EXPECT_EQ(model.GetRegistry().GetParameter("alive_seen")->GetValue(), 1.0f);

    // Descriptions: variables substituted, a boolean range overridden by an explicit minimum, a y axis
    // taking the x axis's range.
    const IParamInfo* gain = model.GetRegistry().GetParameter("band0.gain")->GetInfo();
    // The text "-$range$" becomes "-24" before it is read as a number, so a variable can stand
    // inside a longer value.
    EXPECT_EQ(gain->GetMin(), -24.0f);
    EXPECT_EQ(gain->GetMax(), 24.0f);
    EXPECT_STREQ(gain->GetUnit(), "dB");
    const IParamInfo* width = model.GetRegistry().GetParameter("width")->GetInfo();
    // The boolean type gives a range of 0 to 1. The explicit min="-5" replaces the lower end
    // alone, which leaves -5 to 1.
    EXPECT_EQ(width->GetMin(), -5.0f);
    EXPECT_EQ(width->GetMax(), 1.0f);
    const ICurveInfo* shape = model.GetRegistry().GetCurve("shape")->GetInfo();
    EXPECT_EQ(shape->GetYInfo()->GetMin(), 10.0f);
    EXPECT_EQ(shape->GetYInfo()->GetMax(), 20.0f);

    // Refresh times: the model's default, an object's own, and -1 standing for the default.
    auto refreshOf = [&](const char* id)
    {
        // The cast is valid because the pointer asked for and the type cast to name the same
        // interface. Neither Find() nor QueryInterface() is checked, so the id must be exposed and
        // refreshable.
        return static_cast<IRefreshable*>(
                   model.GetSecondRegistry().Find(id)->QueryInterface(IRefreshable::INTERFACE_ID))
            ->GetRefreshTime();
    };
    EXPECT_EQ(refreshOf("dsp.input0"), 30);
    // The attribute holds -1, so the model's refresh_time_ms="100" applies.
    EXPECT_EQ(refreshOf("dsp.output1"), 100);

    // Members read and write their objects.
    IParam* refresh = model.GetSecondRegistry().GetParameter("history.refresh_time_ms");
    // The attribute reads "250ms" and the unit after the digits is ignored.
    EXPECT_EQ(refresh->GetValue(), 250.0f);
    // The period is cut to whole milliseconds, not rounded: 120.9 reads back as 120, where
    // rounding would give 121.
    refresh->SetValue(120.9f);
    EXPECT_EQ(refresh->GetValue(), 120.0f);
    // One range: the largest period the member advertises is one the recorder takes.
    refresh->SetValue(refresh->GetInfo()->GetMax());
    EXPECT_EQ(refresh->GetValue(), refresh->GetInfo()->GetMax());
    IParam* paused = model.GetSecondRegistry().GetParameter("history.paused");
    EXPECT_EQ(paused->GetValue(), 1.0f);
    // A switch treats a value other than zero as on. Writing 0.4 therefore still reads 1, which a
    // threshold at one half would turn into 0.
    paused->SetValue(0.4f);
    EXPECT_EQ(paused->GetValue(), 1.0f);
    paused->SetValue(0.0f);
    EXPECT_EQ(paused->GetValue(), 0.0f);

    // The template's link, made before its source was defined, follows the source into the plug-in.
    model.GetRegistry().GetParameter("band0.gain")->SetValue(6.0f);
    EXPECT_EQ(plugin.inputs.GetAt(0)->GetValue(), 6.0f);
    // With the link off, the gain moves on to -3 while the plug-in input keeps the 6 it received
    // last.
    model.GetSecondRegistry().GetParameter("link0.enabled")->SetValue(0.0f);
    model.GetRegistry().GetParameter("band0.gain")->SetValue(-3.0f);
    EXPECT_EQ(plugin.inputs.GetAt(0)->GetValue(), 6.0f);

    // The listener was declared after the model and is destroyed before it, so it must be taken
    // off the notifier while it still exists.
    model.GetChangeNotifier()->RemoveListener(&ready);
}

// One row of the failure table: a label for the trace, the XML placed between the MODEL tags, and
// the messages expected from it.
struct SFailure
{
    const char* name;
    const char* body;
    // Pairs of level and exact text. An empty list means that the load must log no error and no
    // warning.
    std::vector<std::pair<int, const char*>> expected;
};

TEST(CModelBuilderTest, EachFailureIsReportedWithItsMessageAndLevel)
{
    const std::vector<SFailure> table = {
        {"unreadable XML",
         "<PARAM id=\"p\">",
         {{0, "Fatal error line 1: expected end of tag 'PARAM' (model.model)"},
          {0, "Fatal error: model parsing failed"}}},
        {"PARAM without id", "<PARAM/>", {{0, "Cannot create parameter, id field is empty."}}},
        {"CURVE with an empty id", "<CURVE id=\"\"/>", {{0, "Cannot create parameter, id field is empty."}}},
        {"SURFACE_VALUE_PARAM without id",
         "<SURFACE_VALUE_PARAM/>",
         {{0, "Cannot create parameter, id field is empty."}}},
        {"CURVE_FROM_PARAM_OVER_TIME without id",
         "<CURVE_FROM_PARAM_OVER_TIME/>",
         {{0, "Cannot create curve, id field is empty."}}},
        {"SURFACE_FROM_CURVE_OVER_TIME without id: silent", "<SURFACE_FROM_CURVE_OVER_TIME/>", {}},
        {"link without to",
         "<PARAM id=\"p\"/><PARAM_LINK from=\"p\"/>",
         {{0, "PARAM_LINK: invalid link, missing to attribute."}}},
        {"link without either end reports to",
         "<PARAM_LINK/>",
         {{0, "PARAM_LINK: invalid link, missing to attribute."}}},
        {"link without from",
         "<PARAM id=\"p\"/><PARAM_LINK to=\"p\"/>",
         {{0, "PARAM_LINK: invalid link, missing from attribute."}}},
        {"curve link without to",
         "<CURVE_LINK from=\"c\"/>",
         {{0, "CURVE_LINK: invalid link, missing to attribute."}}},
        {"multi link without from",
         "<PARAM_MULTI_LINK to=\"p\"/>",
         {{0, "PARAM_MULTI_LINK: invalid link, missing from attribute."}}},
        {"connection without id2",
         "<PARAM_CONNECTION id1=\"a\"/>",
         {{0, "PARAM_CONNECTION: invalid connection, missing id2 attribute."}}},
        {"connection without id1",
         "<PARAM_CONNECTION id2=\"a\"/>",
         {{0, "PARAM_CONNECTION: invalid connection, missing id1 attribute."}}},
        {"surface value parameter missing an input",
         "<PARAM id=\"x\"/><SURFACE_FROM_CURVE_OVER_TIME id=\"s\" curve_id=\"dsp.output_curve0\"/>"
         "<SURFACE_VALUE_PARAM id=\"v\" surface_id=\"s\" x_param_id=\"x\"/>",
         {{0, "Cannot create parameter, an id field is missing."}}},
        {"identifier taken",
         "<PARAM id=\"p\"/><CURVE id=\"p\"/>",
         {{0, "'p' : this object identifier already exists, use another identifier."}}},
        {"the model's own alive",
         "<PARAM id=\"alive\"/>",
         {{0, "'alive' : this object identifier already exists, use another identifier."}}},
        {"plug-in identifier taken",
         "<PARAM id=\"dsp.input0\"/>",
         {{0, "'dsp.input0' : this object identifier already exists, use another identifier."}}},
        {"reference of the wrong kind",
         "<CURVE id=\"c\"/><PARAM id=\"p\"/><PARAM_LINK from=\"c\" to=\"p\"/>",
         {{0, "c: Unknown non modifiable parameter identifier (wrong object type)."}}},
        {"reference to nothing",
         "<PARAM id=\"p\"/><PARAM_LINK from=\"p\" to=\"nowhere\"/>",
         {{0, "nowhere: Unknown identifier (object does not exist)."}}},
        {"read-only target",
         "<PARAM id=\"p\"/><PARAM_LINK from=\"p\" to=\"output0\"/>",
         {{0, "output0: Unknown parameter identifier (wrong object type)."}}},
        {"recording without param_id",
         "<CURVE_FROM_PARAM_OVER_TIME id=\"h\"/>",
         {{0, ": Unknown identifier (object does not exist)."}}},
        {"empty persistent identifier",
         "<PARAM id=\"a\"/><PARAM id=\"b\"/><PERSISTENT_PARAMS param_ids=\"a;;b\"/>",
         {{1, ": cannot register object. Unknown object id."}}},
        {"exposed identifier of nothing",
         "<EXPOSED_OBJECTS object_ids=\"ghost\"/>",
         {{1, "ghost: cannot register object. Unknown object id."}}},
    };
    for (const SFailure& row : table)
    {
        SCOPED_TRACE(row.name);
        // Plug-in, model and log are new for each row. Otherwise an identifier such as "p" would
        // count as taken from the second row that uses it, and the message totals would add up.
        CFakePlugin plugin;
        CManualTimer timer;
        CEditorModel model(&timer, nullptr);
        CMessageLog log;
        // The result of the load is not looked at, since the table mixes errors with plain
        // warnings and with a row that logs nothing. The messages decide.
        Build(std::string("<MODEL>") + row.body + "</MODEL>", model, log, &plugin);
        int errors = 0;
        int warnings = 0;
        // Presence is checked here for each expected message, without regard to order, while the
        // totals are gathered for the check after the loop.
        for (const auto& expected : row.expected)
        {
            (expected.first == 0 ? errors : warnings) += 1;
            bool found = false;
            for (const SLine& line : Lines(log))
                found = found || (line.level == expected.first && line.text == expected.second);
            EXPECT_TRUE(found) << expected.second << "\n" << Dump(log);
        }
        // The totals catch messages that no row entry asked for. The unreadable XML row must give
        // exactly 2 errors and 0 warnings, so a third error fails even though both expected texts
        // were found.
        EXPECT_EQ(log.Count(0), errors) << Dump(log);
        EXPECT_EQ(log.Count(1), warnings) << Dump(log);
    }
}

TEST(CModelBuilderTest, RefusedObjectsLeaveNothingBehindAndListedIdentifiersAreStoredOnce)
{
    CFakePlugin plugin;
    CManualTimer timer;
    CEditorModel model(&timer, nullptr);
    CMessageLog log;
    Build(R"(<MODEL>
      <PARAM id="p" persistent="true" exposed="true"/>
      <CURVE_FROM_PARAM_OVER_TIME id="p" param_id="p" refresh_time_ms="10"/>
      <SURFACE_FROM_CURVE_OVER_TIME id="p"/>
      <PERSISTENT_OBJECTS object_ids="p"/>
      <PERSISTENT_OBJECTS object_ids="p"/>
    </MODEL>)",
          model, log, &plugin);
    // One error comes from each of the two recordings that ask for the id "p", already held by the
    // parameter. The repeated PERSISTENT_OBJECTS entries add no message.
    EXPECT_EQ(log.Count(0), 2) << Dump(log);
    EXPECT_EQ(log.Count(1), 0) << Dump(log);
    EXPECT_EQ(RegisteredIds(model.GetRegistry()), std::set<std::string>{"p"});
    // Being both persistent and exposed puts the same object into both registries, not a copy, so
    // a write through one is seen through the other.
    EXPECT_EQ(model.GetRegistry().Find("p"), model.GetSecondRegistry().Find("p"));
    // The refused recordings published no member that could outlive them.
    EXPECT_EQ(model.GetSecondRegistry().Find("p.paused"), nullptr);
}

/** A timer service whose clients all tick when the test says so, one virtual millisecond apart. */
class CTickingTimer : public ITimerSource
{
public:
    // Keeps a reference, so the clock has to outlive the timer.
    explicit CTickingTimer(CVirtualClock& clock) : m_clock(clock) {}
    // The requested period is dropped: a client asking for 10 ms and one asking for an hour are
    // both called at each Tick().
    void AddTimer(int32_t, IListener* listener) override { m_clients.push_back(listener); }
    // Takes out all entries of the listener, and leaves the list as it is when the listener is
    // unknown. With deleteIt the object is deleted too and the caller's pointer is set to null,
    // which is why it is passed by reference.
    void RemoveTimer(IListener*& listener, bool deleteIt) override
    {
        m_clients.erase(std::remove(m_clients.begin(), m_clients.end(), listener), m_clients.end());
        if (deleteIt)
        {
            delete listener;
            listener = nullptr;
        }
    }
    void Tick()
    {
        // Time moves before the clients run, so that they see a later time than at the previous
        // tick.
        m_clock.Advance(1);
        // The loop walks over a copy, because a client may add or remove timers from OnNotify(),
        // which would invalidate iterators into m_clients. A client added during a tick is first
        // called at the next one.
        const std::vector<IListener*> clients(m_clients);
        for (IListener* client : clients)
            client->OnNotify();
    }

private:
    CVirtualClock& m_clock;
    std::vector<IListener*> m_clients;
};

/** A model built on the fake plug-in, with a clock and timer that the test moves. */
struct SClockedModel
{
    // The body runs after the members are constructed, and the destructor's body before they are
    // destroyed, so the installed clock exists for as long as it is installed.
    SClockedModel() { CClock::Set(&clock); }
    ~SClockedModel() { CClock::Set(nullptr); }
    bool Build(const std::string& body)
    {
        // The leading :: is needed. A plain Build would find this member function and not the free
        // one that takes the model and the log.
        return ::Build("<MODEL>" + body + "</MODEL>", model, log, &plugin);
    }

    // The order of these members matters: the timer refers to the clock, and the model uses the
    // timer and the plug-in. Destruction runs backwards, so the model goes while all three still
    // exist.
    CVirtualClock clock{1000};
    CTickingTimer timer{clock};
    CFakePlugin plugin;
    CEditorModel model{&timer, nullptr};
    CMessageLog log;
};

TEST(CModelBuilderTest, MultiLinksFollowReadOnlySources)
{
    // A row gives the target's value right after loading and again after the source has been
    // moved.
    struct SRow
    {
        const char* name;
        const char* body;
        // May be empty, for a source that has nothing to move.
        std::function<void(SClockedModel&)> move;
        float loaded;
        float moved;
    };
    // In each row the multi link's target is a persistent parameter "t", looked up by that name
    // below. The first row is normalized: -48 arrives as 50, half of t's 0 to 100, so the position
    // within the source's range is carried over and not the number. In the last row the curve's
    // y_default="2" is what the probe reads at load.
    const std::vector<SRow> table = {
        {"a plug-in output",
         R"(<PARAM id="t" max="100" persistent="true"/>
            <PARAM_MULTI_LINK from="output0" to="t" normalized="true"/>)",
         [](SClockedModel& m)
         {
             // Setting the output is not enough, since its mirror passes changes on when the timer
             // calls it. Without the tick the target would still hold its loaded value.
             m.plugin.outputs.GetAt(0)->SetValue(-48.0f);
             m.timer.Tick();
         },
         0.0f, 50.0f},
        {"the model's alive",
         R"(<PARAM id="t" type="boolean" persistent="true"/>
            <PARAM_MULTI_LINK from="alive" to="t"/>)",
         nullptr, 1.0f, 1.0f},
        {"a surface value parameter",
         R"(<CURVE id="c" y_max="10" y_default="2" persistent="true"/>
            <SURFACE_FROM_CURVE_OVER_TIME id="s" curve_id="c" duration_ms="1000" refresh_time_ms="10"/>
            <PARAM id="x" min="-1"/><PARAM id="y" max="1"/>
            <SURFACE_VALUE_PARAM id="probe" surface_id="s" x_param_id="x" y_param_id="y"/>
            <PARAM id="t" max="10" persistent="true"/>
            <PARAM_MULTI_LINK from="probe" to="t"/>)",
         [](SClockedModel& m)
         {
             CConstantParamFunction seven(7.0f);
             m.model.GetRegistry().GetCurve("c")->SetValue(&seven);
             // The surface takes its next copy of the curve when it is called by the timer, and
             // the probe reads from the surface, so the 7 needs this tick to reach the target.
             m.timer.Tick();
         },
         2.0f, 7.0f},
    };
    for (const SRow& row : table)
    {
        SCOPED_TRACE(row.name);
        SClockedModel m;
        ASSERT_TRUE(m.Build(row.body)) << Dump(m.log);
        EXPECT_EQ(m.log.Count(0) + m.log.Count(1), 0) << Dump(m.log);
        IParam* target = m.model.GetRegistry().GetParameter("t");
        ASSERT_NE(target, nullptr);
        EXPECT_FLOAT_EQ(target->GetValue(), row.loaded);
        // A std::function made from nullptr tests false, and calling it would throw. For the
        // "alive" row the value is therefore simply read a second time.
        if (row.move)
            row.move(m);
        EXPECT_FLOAT_EQ(target->GetValue(), row.moved);
    }
}

TEST(CModelBuilderTest, NonFiniteNumbersKeepTheDefaultWithAWarningAndTheStateStaysReadable)
{
    // The body defines an object "p", followed by the exact warnings in the order they are logged
    // and the range and default that "p" must end up with.
    struct SRow
    {
        const char* body;
        std::vector<std::string> warnings;
        float min;
        float max;
        float defaultValue;
    };
    RegisterParamsClasses(); // a curve's state holds its function
    // A PARAM's description starts at 0..0 with default 0; a CURVE's y axis starts from its x axis.
    const std::vector<SRow> table = {
        {R"(<PARAM id="p" min="-1e39" max="5" default="-1e39"/>)",
         {R"(PARAM: min="-1e39" is not a finite number, the default is used.)",
          R"(PARAM: default="-1e39" is not a finite number, the default is used.)"},
         0.0f,
         5.0f,
         0.0f},
        {R"(<PARAM id="p" min="-5" max="inf" default="-2"/>)",
         {R"(PARAM: max="inf" is not a finite number, the default is used.)"},
         -5.0f,
         0.0f,
         -2.0f},
        {R"(<CURVE id="p" x_min="-3" x_max="1e400"/>)",
         {R"(CURVE: x_max="1e400" is not a finite number, the default is used.)"},
         -3.0f,
         0.0f,
         0.0f},
        {R"(<PARAM id="p" min="-5" max="5"/><PARAM id="q"/><PARAM_MULTI_LINK from="p" to="q" trigger_min="-inf"/>)",
         {R"(PARAM_MULTI_LINK: trigger_min="-inf" is not a finite number, the default is used.)"},
         -5.0f,
         5.0f,
         0.0f},
    };
    for (const SRow& row : table)
    {
        SCOPED_TRACE(row.body);
        SClockedModel m;
        // Appending the list makes "p" persistent whatever its kind, so it can be found in the
        // first registry and is part of the saved state.
        const std::string body = std::string(row.body) + R"(<PERSISTENT_OBJECTS object_ids="p"/>)";
        ASSERT_TRUE(m.Build(body)) << Dump(m.log);
        EXPECT_EQ(m.log.Count(0), 0) << Dump(m.log);
        std::vector<std::string> warnings;
        for (const SLine& line : Lines(m.log))
        {
            if (line.level == 1)
                warnings.push_back(line.text);
        }
        // Comparing whole vectors checks the number and the order of the warnings as well as their
        // text.
        EXPECT_EQ(warnings, row.warnings);

        const IParamInfo* info = nullptr;
        // For the curve row the lookup as a parameter gives null, and the y axis description is
        // used in its place.
        if (IParam* parameter = m.model.GetRegistry().GetParameter("p"))
            info = parameter->GetInfo();
        else
            info = m.model.GetRegistry().GetCurve("p")->GetInfo()->GetYInfo();
        EXPECT_EQ(info->GetMin(), row.min);
        EXPECT_EQ(info->GetMax(), row.max);
        EXPECT_EQ(info->GetDefault(), row.defaultValue);

        // The model's state is written and read back whole.
        CXMLArchive saved("State");
        EXPECT_TRUE(saved.WriteObject("model", m.model));
        // Reading goes into a second model built from the same text, so the archive is not merely
        // read back into the object it was written from.
        SClockedModel fresh;
        fresh.Build(body);
        EXPECT_TRUE(saved.ReadObject("model", fresh.model));
    }
}

/** The four lines: a surface recording an hour of a curve that records an hour at 1 ms. */
const char* const kHourAtOneMillisecond = R"(<MODEL>
<CURVE_FROM_PARAM_OVER_TIME id="history" param_id="output0" duration_ms="3600000" refresh_time_ms="1"/>
<SURFACE_FROM_CURVE_OVER_TIME id="spectrogram" curve_id="history" duration_ms="3600000" refresh_time_ms="1" exposed="true"/>
</MODEL>)";

/** Builds the four lines, ticks everything `ticks` times; the surface, or null. */
CSurfaceFromCurveOverTime* BuildAndRecordAnHour(SClockedModel& m, int ticks)
{
    // This is the free Build(), because the text already has its MODEL element.
    // SClockedModel::Build() would wrap it in another one.
    if (!Build(kHourAtOneMillisecond, m.model, m.log, &m.plugin))
        return nullptr;
    for (int i = 0; i < ticks; ++i)
    {
        // The values run 0, -1, down to -95 and then start again at 0, so neighbouring ticks
        // always record different values.
        m.plugin.outputs.GetAt(0)->SetValue(static_cast<float>(-(i % 96)));
        m.timer.Tick();
    }
    // The surface is found in the second registry because it is exposed. The cast gives null for
    // an object of another class, so callers must test the result.
    return dynamic_cast<CSurfaceFromCurveOverTime*>(
        m.model.GetSecondRegistry().GetNonModifiableSurface("spectrogram"));
}

TEST(CModelBuilderTest, ASurfaceOverALongCurveHistoryIsHeldToItsMemoryBudget)
{
    SClockedModel m;
    // Twelve ticks are three times the four copies that may be kept, so old ones have to be given
    // up for new ones.
    CSurfaceFromCurveOverTime* surface = BuildAndRecordAnHour(m, 12);
    ASSERT_NE(surface, nullptr) << Dump(m.log);
    EXPECT_EQ(m.log.Count(0), 0) << Dump(m.log);
    ASSERT_EQ(m.log.Count(1), 1) << Dump(m.log);
    // A copy of the curve holds its whole hour (2^20 points of 8 bytes), so 4 copies fit in 64 MiB.
    EXPECT_EQ(surface->GetBudget(), CSurfaceFromCurveOverTime::EBudget::Cut);
    EXPECT_EQ(surface->GetPointsCount(), 4);
    EXPECT_THAT(Dump(m.log),
                ::testing::HasSubstr("1: spectrogram: the history needs more memory than a surface "
                                     "over time may take (67108864 bytes), it keeps the last 4 "
                                     "points.\n"));
    // Full: every slot holds a copy, and the whole stays within the budget.
    EXPECT_EQ(surface->GetHistory().GetPointsCount(), 4);
    // Four copies of 2^20 points at 8 bytes are 4 * 8 MiB, or 33554432 bytes. The total must be
    // larger, since the surface needs some memory besides the points, and this also shows that the
    // copies were really made.
    EXPECT_GT(surface->GetMemorySize(), size_t{4} << 23);
    EXPECT_LE(surface->GetMemorySize(), CSurfaceFromCurveOverTime::kMemoryBudget);
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// GCC announces its sanitizers with these macros.
#define MODEL_TEST_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// Clang is asked through __has_feature. The question sits in an #if of its own, because a
// preprocessor without __has_feature could not parse the call even behind a defined() in the same
// condition.
#define MODEL_TEST_UNDER_SANITIZER 1
#endif
#endif

TEST(CModelBuilderTest, TheFourLinesRunUnderATwoGigabyteAddressSpace)
{
#ifdef MODEL_TEST_UNDER_SANITIZER
    GTEST_SKIP() << "a sanitizer's shadow memory does not fit an address-space limit";
#else
    // Enough ticks for copies of the curve to pass 2 GB many times over, had they been kept.
    constexpr int kTicks = 320;
    // The limit is set in a child process, since it would otherwise stay in force for the tests
    // that follow, and running out of memory would end the whole run.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0)
    {
        // Soft and hard limit are both 2147483648 bytes. The rlim_t is needed because 2 << 30 does
        // not fit a 32-bit int.
        const rlimit limit{rlim_t{2} << 30, rlim_t{2} << 30};
        // Without the limit the rest would prove nothing, so a failure here gets its own exit code
        // and does not pass for success.
        if (setrlimit(RLIMIT_AS, &limit) != 0)
            _exit(3);
        try
        {
            SClockedModel m;
            CSurfaceFromCurveOverTime* surface = BuildAndRecordAnHour(m, kTicks);
            // The null test comes first and guards the calls behind it. The one warning expected
            // is the notice that the history was cut.
            const bool kept = surface != nullptr && m.log.Count(0) == 0 && m.log.Count(1) == 1 &&
                              surface->GetMemorySize() <= CSurfaceFromCurveOverTime::kMemoryBudget;
            // _exit() ends the child at once. An ordinary return or exit() would go on with the
            // copied test run and could flush buffered output that the parent prints as well.
            _exit(kept ? 0 : 1);
        }
        catch (...)
        {
            // An allocation refused under the limit arrives here as an exception and is told apart
            // from a wrong result by the code 2.
            _exit(2);
        }
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit code has a meaning only if the child exited by itself, so death by a signal is
    // ruled out first.
    ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: over budget or not loaded, 2: out of memory, 3: no limit";
#endif
}
} // namespace
