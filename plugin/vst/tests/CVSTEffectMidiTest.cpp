/*
 * Sends MIDI through a plug-in effect in both directions and checks what arrives. Controller
 * messages go in by the host's process-events call, and the effect maps them to parameters,
 * records the last control and passes the list on. In the other direction a changed output level
 * leaves as a control change after a processed block. The last test loads mappings from a preset
 * chunk and reads them back both from the records and from the audio thread's snapshot.
 */
#include "plugin/vst/tests/EffectTestSupport.h"

#include "params/IMIDICCSetting.h"
#include "params/ResponseCurves.h"

#include <array>

using namespace effect_test;

TEST_F(EffectFixture, MidiControllersDriveMappedParameters)
{
    CVSTEffect* effect = Make();
    AEffect* e = effect->getAeffect();
    CMIDIMappingSet& mappings = effect->GetMIDIMappings();
    IMIDICCSetting& gain = *mappings.GetInputMappings().GetAt(1);
    gain.SetValue(true);
    gain.SetChannel(5);
    gain.SetNumber(7);
    gain.SetMin(-40.0f);
    gain.SetMax(40.0f);
    gain.SetCurve(kLinearResponseCurve);
    IMIDICCSetting& bypass = *mappings.GetInputMappings().GetAt(0);
    bypass.SetValue(true);
    bypass.SetChannel(0); // any channel
    bypass.SetNumber(64);
    bypass.SetMin(0.0f);
    bypass.SetMax(1.0f);
    // No commit: edits of the records reach the audio thread by themselves.

    auto send = [&](std::vector<std::array<uint8_t, 3>> messages)
    {
        // Sized before the loop, so the event pointers stored in the list stay valid; growing the
        // vector would move the events.
        std::vector<VstMidiEvent> events(messages.size());
        std::vector<unsigned char> block(sizeof(VstEvents) + messages.size() * sizeof(VstEvent*));
        auto* list = reinterpret_cast<VstEvents*>(block.data());
        list->numEvents = static_cast<int32_t>(messages.size());
        for (size_t i = 0; i < messages.size(); ++i)
        {
            events[i] = VstMidiEvent{};
            events[i].type = kVstMidiType;
            events[i].byteSize = 24;
            for (int b = 0; b < 3; ++b)
            {
                events[i].midiData[b] = static_cast<char>(messages[i][b]);
            }
            list->events[i] = reinterpret_cast<VstEvent*>(&events[i]);
        }
        return e->dispatcher(e, effProcessEvents, 0, 0, list, 0.0f);
    };

    // The low nibble of the status counts channels from 0, so 0xB4 is channel 5. Value 127 maps to
    // the maximum, 40 dB, which is also the top of the parameter's own range and so reads back as
    // 1.0.
    EXPECT_EQ(send({{0xB4, 7, 127}}), 1); // channel 5
    EXPECT_FLOAT_EQ(effect->getParameter(1), 1.0f);
    EXPECT_EQ(CountCalls(audioMasterAutomate, 1), 1);
    send({{0xB5, 7, 0}}); // channel 6: ignored
    EXPECT_FLOAT_EQ(effect->getParameter(1), 1.0f);
    send({{0xB4, 7, 0}});
    EXPECT_FLOAT_EQ(effect->getParameter(1), 0.0f);

    // Notes pass through unchanged and change nothing; two controls publish the second.
    g_eventsPassedOn.clear();
    // Controller 20 has no mapping set here, yet it still becomes the last event: 0xB9 gives
    // channel 9 + 1 = 10. The mapped controller stays in the list passed on too.
    send({{0x90, 60, 100}, {0xB4, 7, 64}, {0xB9, 20, 5}});
    ASSERT_EQ(g_eventsPassedOn.size(), 1u);
    EXPECT_EQ(g_eventsPassedOn[0], (std::vector<uint8_t>{0x90, 0xB4, 0xB9}));
    IMIDICCEvent& last = *mappings.GetLastEvent();
    EXPECT_EQ(last.GetChannel(), 10);
    EXPECT_EQ(last.GetNumber(), 20);
    EXPECT_EQ(last.GetValue(), 5);

    // Bypass by controller, and off again the same way; other mappings wait meanwhile.
    send({{0xB0, 64, 127}});
    EXPECT_TRUE(effect->GetParams().IsBypassed());
    const float held = effect->getParameter(1);
    send({{0xB4, 7, 127}});
    EXPECT_FLOAT_EQ(effect->getParameter(1), held);
    // Status 0xB2 is channel 3, while 0xB0 switched bypass on: a mapping with channel 0 accepts
    // both. This mapping has to keep working during bypass, or a controller could not end it.
    send({{0xB2, 64, 0}});
    EXPECT_FALSE(effect->GetParams().IsBypassed());
}

TEST_F(EffectFixture, OutputMappingsSendControlChanges)
{
    auto* product = new CTestProduct;
    CVSTEffect* effect = Make(product);
    AEffect* e = effect->getAeffect();
    CMIDIMappingSet& mappings = effect->GetMIDIMappings();
    struct Case
    {
        // For an output, channel 0 cannot mean any channel, so it sends on the first one, as
        // channel 1 does.
        int32_t channel;
        uint8_t status;
    } cases[] = {{1, 0xB0}, {16, 0xBF}, {0, 0xB0}};
    for (const Case& c : cases)
    {
        IMIDICCSetting& level = *mappings.GetOutputMappings().GetAt(0);
        level.SetValue(true);
        level.SetChannel(c.channel);
        level.SetNumber(200); // masked to 7 bits
        level.SetMin(-60.0f);
        level.SetMax(0.0f);
        mappings.CommitChanges();
        e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
        // Cleared after switching on, so that the count below covers the block alone.
        g_midiOut.clear();
        // Flips between the ends of the mapped range, since an unchanged level sends nothing: 0 dB
        // gives 127 and -60 dB gives 0.
        product->level = (product->level == 0.0f) ? -60.0f : 0.0f;
        // 2205 samples are one output poll period, so each run polls the level once.
        Blocks blocks(2205);
        blocks.Run(effect);
        ASSERT_EQ(g_midiOut.size(), 1u) << c.channel;
        EXPECT_EQ(g_midiOut[0].byteSize, 24);
        EXPECT_EQ(g_midiOut[0].bytes[0], c.status);
        EXPECT_EQ(g_midiOut[0].bytes[1], 200 & 0x7F);
        EXPECT_EQ(g_midiOut[0].bytes[2], product->level == 0.0f ? 127 : 0);
        // Unchanged output: nothing more.
        blocks.Run(effect);
        EXPECT_EQ(g_midiOut.size(), 1u);
    }
}

TEST_F(EffectFixture, AMappingWithAnUnreadableNumberKeepsItsOtherFields)
{
    CVSTEffect* effect = Make();
    IMIDICCSetting& gain = *effect->GetMIDIMappings().GetInputMappings().GetAt(1);
    // Differs from the default maximum of 40, so a reset to the default would not pass for a kept
    // value.
    gain.SetMax(7.0f);
    // The number in a setting's tag is its index in the list: setting1 is the record at index 1.
    const std::string chunk =
        "<Preset><MIDIInputDefault>0</MIDIInputDefault><MIDIInputSettings><setting1><channel>3</channel>"
        "<version>1</version><number>21</number><enabled>1</enabled><curve>Linear</curve><min>-6</min>"
        "<max>nan</max></setting1><setting2><channel>nan</channel><number>22</number></setting2>"
        "</MIDIInputSettings></Preset>";
    ASSERT_EQ(effect->setChunk(const_cast<char*>(chunk.data()), static_cast<int32_t>(chunk.size()), true), 1);
    EXPECT_EQ(gain.GetChannel(), 3);
    EXPECT_EQ(gain.GetNumber(), 21);
    EXPECT_TRUE(gain.GetValue());
    EXPECT_EQ(gain.GetMin(), -6.0f);
    EXPECT_EQ(gain.GetMax(), 7.0f) << "the unreadable field keeps its value";
    const IMIDICCSetting& mode = *effect->GetMIDIMappings().GetInputMappings().GetAt(2);
    // The unreadable channel before it does not stop the number from being read.
    EXPECT_EQ(mode.GetNumber(), 22);
    // The audio thread sees the record without a commit.
    EXPECT_EQ(effect->GetMIDIMappings().AcquireSnapshot().inputs[1].number, 21);
}
