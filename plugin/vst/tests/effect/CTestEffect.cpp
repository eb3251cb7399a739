// A small stereo gain effect that exercises the effect base through a real
// shared library: the entry export, the C entry points and the routing.

#include "plugin/vst/AudioEffectX.h"
#include "plugin/vst/VstEntry.h"

#include <cstdio>
#include <cstring>

namespace
{
constexpr int32_t kPrograms = 3;
constexpr int32_t kParams = 2; // 0 "Gain" (linear, 0..1 -> 0..2), 1 "Peak"

class CTestEffect : public AudioEffectX
{
public:
    explicit CTestEffect(audioMasterCallback host) : AudioEffectX(host, kPrograms, kParams)
    {
        setUniqueID(VstFourCC('t', 'E', 's', 't'));
        setNumInputs(2);
        setNumOutputs(2);
        canProcessReplacing();
        canMono();
        for (int32_t i = 0; i < kPrograms; ++i)
        {
            // Names count from one while indexes count from zero: index 0 is "Program 1" and index
            // 2 is "Program 3".
            std::snprintf(m_programNames[i], sizeof(m_programNames[i]), "Program %d", i + 1);
        }
    }

    // Writes to any index but 0 are ignored: the peak is a measured value that only
    // processReplacing changes.
    void setParameter(int32_t index, float value) override
    {
        if (index == 0)
        {
            m_gain = value;
        }
    }
    float getParameter(int32_t index) override { return index == 0 ? m_gain : index == 1 ? m_peak : 0.0f; }
    void getParameterName(int32_t index, char* text) override
    {
        std::snprintf(text, kVstMaxParamStrLen, "%s", index == 0 ? "Gain" : index == 1 ? "OUT:Pk" : "");
    }
    void getParameterLabel(int32_t index, char* text) override
    {
        std::snprintf(text, kVstMaxParamStrLen, "%s", index == 0 ? "x" : "");
    }
    void getParameterDisplay(int32_t index, char* text) override
    {
        // The gain is shown as the factor applied to the signal, so a stored 0.5 reads "1.000";
        // the peak is shown as measured.
        std::snprintf(text, kVstMaxParamStrLen, "%.3f", index == 0 ? 2.0f * m_gain : m_peak);
    }
    // Programs carry a name but no gain of their own, so switching returns the gain to 0.5, which
    // is unity. The peak is kept.
    void setProgram(int32_t program) override
    {
        curProgram = program;
        m_gain = 0.5f;
    }
    void setProgramName(char* name) override
    {
        std::snprintf(m_programNames[curProgram], sizeof(m_programNames[curProgram]), "%s", name);
    }
    void getProgramName(char* name) override
    {
        std::snprintf(name, kVstMaxProgNameLen, "%s", m_programNames[curProgram]);
    }
    bool getProgramNameIndexed(int32_t, int32_t index, char* text) override
    {
        // An index outside 0 to 2 is refused and the caller's text is left untouched.
        if (index < 0 || index >= kPrograms)
        {
            return false;
        }
        std::snprintf(text, kVstMaxProgNameLen, "%s", m_programNames[index]);
        return true;
    }
    // The state is plain text, such as "bank gain=0.500000", for which 18 is returned because the
    // terminator is not counted. The caller gets a pointer into this object, valid as long as the
    // effect lives and overwritten by the next call.
    int32_t getChunk(void** data, bool isPreset) override
    {
        std::snprintf(m_chunk, sizeof(m_chunk), "%s gain=%.6f", isPreset ? "program" : "bank", m_gain);
        *data = m_chunk;
        return static_cast<int32_t>(std::strlen(m_chunk));
    }
    int32_t setChunk(void* data, int32_t byteSize, bool isPreset) override
    {
        char text[64] = {};
        // The chunk's size leaves out the terminator, so at most 63 bytes go into a zeroed buffer
        // of 64 and the text stays terminated for sscanf.
        std::memcpy(text, data, byteSize < 63 ? byteSize : 63);
        float gain = 0.0f;
        const char* form = isPreset ? "program gain=%f" : "bank gain=%f";
        // A bank chunk offered as a program fails on the first word. The range test is written as
        // a negation so that NaN is refused too, and m_gain changes only after everything has
        // passed.
        if (std::sscanf(text, form, &gain) != 1 || !(gain >= 0.0f && gain <= 1.0f))
        {
            return 0;
        }
        m_gain = gain;
        return 1;
    }
    void processReplacing(float** inputs, float** outputs, int32_t sampleFrames) override
    {
        const float gain = 2.0f * m_gain;
        for (int c = 0; c < 2; ++c)
        {
            for (int32_t i = 0; i < sampleFrames; ++i)
            {
                outputs[c][i] = gain * inputs[c][i];
                const float a = outputs[c][i] < 0 ? -outputs[c][i] : outputs[c][i];
                // The peak is the largest absolute output over both channels and all blocks so
                // far; it never falls. With m_gain at 0.75, an input of -0.8 becomes -1.2 and
                // raises a lower peak to 1.2.
                if (a > m_peak)
                {
                    m_peak = a;
                }
            }
        }
    }
    void process(float** inputs, float** outputs, int32_t sampleFrames) override
    {
        const float gain = 2.0f * m_gain;
        for (int c = 0; c < 2; ++c)
        {
            for (int32_t i = 0; i < sampleFrames; ++i)
            {
                // Adds to what the output already holds, unlike processReplacing, and leaves the
                // peak alone.
                outputs[c][i] += gain * inputs[c][i];
            }
        }
    }
    int32_t processEvents(VstEvents* events) override
    {
        // Echo every event back to the host, as a MIDI-through effect would.
        sendVstEventsToHost(events);
        return 1;
    }
    bool getEffectName(char* name) override
    {
        std::snprintf(name, kVstMaxEffectNameLen, "Test Gain");
        return true;
    }
    bool getVendorString(char* text) override
    {
        std::snprintf(text, kVstMaxVendorStrLen, "Torvane Audio");
        return true;
    }
    bool getProductString(char* text) override
    {
        std::snprintf(text, kVstMaxProductStrLen, "Test Gain Effect");
        return true;
    }
    int32_t getVendorVersion() override { return 1000; }
    // Answers 1 for receiving MIDI events and -1, a definite no, for any other capability.
    int32_t canDo(char* text) override { return std::strcmp(text, "receiveVstMidiEvent") == 0 ? 1 : -1; }

private:
    float m_gain = 0.5f;
    float m_peak = 0.0f;
    char m_programNames[kPrograms][kVstMaxProgNameLen];
    char m_chunk[64];
};

AEffect* CreateTestEffect(audioMasterCallback host)
{
    // A null host, or one that reports version 0, gets null and no effect is created.
    if (!host || host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
    {
        return nullptr;
    }
    return (new CTestEffect(host))->getAeffect();
}
} // namespace

VST_EXPORT_ENTRY(CreateTestEffect)
