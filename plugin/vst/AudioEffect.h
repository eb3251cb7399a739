#pragma once
#include "plugin/vst/HostCallFailures.h"
#include "plugin/vst/VstInterface.h"
#include <cmath>

class AEffEditor;

/// Effect base: owns the AEffect record a host sees, routes the C entry points
/// to virtual operations and answers the basic opcodes (0 to 24). Derived
/// effects override the operations; a host reaches them only through the
/// record. The object is deleted by the Close opcode.
class AudioEffect
{
public:
    AudioEffect(audioMasterCallback audioMaster, int32_t numPrograms, int32_t numParams);
    virtual ~AudioEffect();

    AudioEffect(const AudioEffect&) = delete;
    AudioEffect& operator=(const AudioEffect&) = delete;

    /// Host GUI thread. Routes one opcode; unknown opcodes answer 0.
    virtual intptr_t dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);

    virtual void open() {}
    virtual void close() {}
    virtual void suspend() {}
    virtual void resume() {}

    /// Any thread (hosts automate from their own threads).
    virtual void setParameter(int32_t /*index*/, float /*value*/) {}
    virtual float getParameter(int32_t /*index*/) { return 0.0f; }
    /// Audio thread: must not allocate, lock or log.
    virtual void process(float** /*inputs*/, float** /*outputs*/, int32_t /*sampleFrames*/) {}
    virtual void processReplacing(float** /*inputs*/, float** /*outputs*/, int32_t /*sampleFrames*/) {}

    virtual void setProgram(int32_t program) { curProgram = program; }
    virtual int32_t getProgram() { return curProgram; }
    virtual void setProgramName(char* /*name*/) {}
    virtual void getProgramName(char* name)
    {
        if (name)
        {
            *name = 0;
        }
    }
    virtual void getParameterLabel(int32_t /*index*/, char* label)
    {
        if (label)
        {
            *label = 0;
        }
    }
    virtual void getParameterDisplay(int32_t /*index*/, char* text)
    {
        if (text)
        {
            *text = 0;
        }
    }
    virtual void getParameterName(int32_t /*index*/, char* text)
    {
        if (text)
        {
            *text = 0;
        }
    }
    virtual float getVu() { return 0.0f; }
    virtual int32_t getChunk(void** /*data*/, bool /*isPreset*/) { return 0; }
    virtual int32_t setChunk(void* /*data*/, int32_t /*byteSize*/, bool /*isPreset*/) { return 0; }
    /** A rate that is not finite and positive is ignored: the last valid one stays. */
    virtual void setSampleRate(float rate)
    {
        if (IsValidSampleRate(rate))
        {
            sampleRate = rate;
        }
    }
    static bool IsValidSampleRate(float rate) { return std::isfinite(rate) && rate > 0.0f; }
    virtual void setBlockSize(int32_t size) { blockSize = size; }

    // Host services.
    virtual void setParameterAutomated(int32_t index, float value);
    virtual intptr_t getMasterVersion();
    virtual float getSampleRate() { return sampleRate; }
    virtual int32_t getBlockSize() { return blockSize; }
    /// Calls the host with this effect's record; 0 when there is no host. The parts the
    /// effect is composed of reach the host through it.
    intptr_t callHost(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f);

    // Set-up of the record.
    /** Characters of a FloatToText result, without the terminator. */
    static constexpr int32_t kFloatTextLength = 8;
    /**
     * The plain decimal text of `value` in exactly eight characters: a '-' for
     * negative values, the integer digits, '.', then as many fraction digits as
     * fit, rounded to nearest. Values whose integer part does not fit take the
     * exponent form ("1.23e+09"); NaN reads "NaN" and infinities "Inf" or
     * "-Inf". Independent of the process locale. `text` holds at least nine bytes.
     */
    static void FloatToText(float value, char* text);

    void setUniqueID(int32_t id) { cEffect.uniqueID = id; }
    void setNumInputs(int32_t inputs) { cEffect.numInputs = inputs; }
    void setNumOutputs(int32_t outputs) { cEffect.numOutputs = outputs; }
    void setInitialDelay(int32_t delay) { cEffect.initialDelay = delay; }
    void hasClip(bool state = true) { setFlag(effFlagsHasClip, state); }
    void canMono(bool state = true) { setFlag(effFlagsCanMono, state); }
    void canProcessReplacing(bool state = true) { setFlag(effFlagsCanReplacing, state); }
    void programsAreChunks(bool state = true) { setFlag(effFlagsProgramChunks, state); }

    /// Makes the editor this effect's (not owned here: the derived effect
    /// decides its lifetime) and sets or clears the has-editor flag.
    void setEditor(AEffEditor* newEditor);

    AEffect* getAeffect() { return &cEffect; }
    /** The kinds of host call whose failure this effect reported (the C entry points report them). */
    CHostCallFailureSet& GetCallFailures() { return m_callFailures; }

protected:
    void setFlag(int32_t flag, bool state);

    float sampleRate = 44100.0f;
    int32_t blockSize = 1024;
    AEffEditor* editor = nullptr;
    audioMasterCallback audioMaster;
    int32_t numPrograms;
    int32_t numParams;
    int32_t curProgram = 0;
    AEffect cEffect;

private:
    CHostCallFailureSet m_callFailures;
};
