/*
 * Connects the C interface of a VST host to a C++ effect object. The constructor fills an AEffect
 * record with C entry points and a pointer back to the object; the host calls those entries, which
 * find the object again and forward to its virtual operations. Opcodes pass through the
 * dispatcher, which checks the arguments and calls the effect or its editor. Calls in the other
 * direction go through callHost with the same record. The Close opcode ends the object's life, so
 * the host must not use the record afterwards.
 */
#include "plugin/vst/AudioEffect.h"

#include "plugin/vst/AEffEditor.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace
{
// The constructor stores `this` as an AudioEffect*, so casting the void pointer back to that exact
// type is right for derived effects too. A null record gives a null effect.
AudioEffect* EffectOf(AEffect* e)
{
    return e ? static_cast<AudioEffect*>(e->object) : nullptr;
}

// The C entry points: no exception ever crosses into the host; a call that throws answers 0, and the first
// failure of each kind of call leaves its line on standard error.

/** "dispatcher opcode N" for the failure line. */
void ReportDispatchFailure(AudioEffect& effect, int32_t opcode) noexcept
{
    // A stack buffer avoids allocation while a failure is being handled; the text with the longest
    // 32-bit number needs 30 bytes.
    char call[48];
    std::snprintf(call, sizeof(call), "dispatcher opcode %d", static_cast<int>(opcode));
    // Opcodes outside the table, negative ones included, share its last slot, so the index stays
    // in range.
    const int32_t kind =
        opcode >= 0 && opcode < CHostCallFailureSet::kOpcodes ? opcode : CHostCallFailureSet::kOpcodes - 1;
    effect.GetCallFailures().ReportCurrent(kind, call);
}

intptr_t DispatchEntry(AEffect* e, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    AudioEffect* effect = EffectOf(e);
    if (!effect)
    {
        return 0;
    }
    // Close is handled apart because the object must be deleted even if its dispatcher throws. The
    // record is a member of the object and dies with it, so nothing may touch `e` after the
    // delete. The host gets 1, whatever the dispatcher answered.
    if (opcode == effClose)
    {
        try
        {
            effect->dispatcher(opcode, index, value, ptr, opt);
        }
        catch (...)
        {
            ReportDispatchFailure(*effect, opcode);
        }
        delete effect;
        return 1;
    }
    try
    {
        return effect->dispatcher(opcode, index, value, ptr, opt);
    }
    catch (...)
    {
        ReportDispatchFailure(*effect, opcode);
        return 0;
    }
}

void ProcessEntry(AEffect* e, float** inputs, float** outputs, int32_t sampleFrames)
{
    AudioEffect* effect = EffectOf(e);
    try
    {
        if (effect)
        {
            effect->process(inputs, outputs, sampleFrames);
        }
    }
    catch (...)
    {
        // `effect` cannot be null here, since only the call made through it inside the check can
        // throw.
        effect->GetCallFailures().ReportCurrent(CHostCallFailureSet::kProcess, "process");
    }
}

void ProcessReplacingEntry(AEffect* e, float** inputs, float** outputs, int32_t sampleFrames)
{
    AudioEffect* effect = EffectOf(e);
    try
    {
        if (effect)
        {
            effect->processReplacing(inputs, outputs, sampleFrames);
        }
    }
    catch (...)
    {
        effect->GetCallFailures().ReportCurrent(CHostCallFailureSet::kProcessReplacing, "processReplacing");
    }
}

void SetParameterEntry(AEffect* e, int32_t index, float value)
{
    AudioEffect* effect = EffectOf(e);
    try
    {
        if (effect)
        {
            effect->setParameter(index, value);
        }
    }
    catch (...)
    {
        effect->GetCallFailures().ReportCurrent(CHostCallFailureSet::kSetParameter, "setParameter");
    }
}

float GetParameterEntry(AEffect* e, int32_t index)
{
    AudioEffect* effect = EffectOf(e);
    try
    {
        return effect ? effect->getParameter(index) : 0.0f;
    }
    catch (...)
    {
        // The handler needs a value to return, and 0 is also the answer when there is no effect.
        effect->GetCallFailures().ReportCurrent(CHostCallFailureSet::kGetParameter, "getParameter");
        return 0.0f;
    }
}
} // namespace

AudioEffect::AudioEffect(audioMasterCallback audioMaster, int32_t numPrograms, int32_t numParams)
    : audioMaster(audioMaster), numPrograms(numPrograms), numParams(numParams)
{
    // Clears the fields that are not set below as well; setFlag relies on the flags starting at
    // zero.
    std::memset(&cEffect, 0, sizeof(cEffect));
    cEffect.magic = kEffectMagic;
    cEffect.dispatcher = DispatchEntry;
    cEffect.process = ProcessEntry;
    cEffect.setParameter = SetParameterEntry;
    cEffect.getParameter = GetParameterEntry;
    cEffect.numPrograms = numPrograms;
    cEffect.numParams = numParams;
    cEffect.numInputs = 1;
    cEffect.numOutputs = 2;
    cEffect.ioRatio = 1.0f;
    cEffect.object = this;
    cEffect.uniqueID = VstFourCC('N', 'o', 'E', 'f');
    cEffect.version = 1;
    cEffect.processReplacing = ProcessReplacingEntry;
}

AudioEffect::~AudioEffect() = default;

void AudioEffect::setFlag(int32_t flag, bool state)
{
    if (state)
    {
        cEffect.flags |= flag;
    }
    else
    {
        cEffect.flags &= ~flag;
    }
}

void AudioEffect::setEditor(AEffEditor* newEditor)
{
    // The previous editor is only forgotten, not deleted. A null editor is allowed and clears the
    // flag, so the host no longer sees one announced.
    editor = newEditor;
    setFlag(effFlagsHasEditor, editor != nullptr);
}

intptr_t AudioEffect::callHost(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    return audioMaster ? audioMaster(&cEffect, opcode, index, value, ptr, opt) : 0;
}

void AudioEffect::setParameterAutomated(int32_t index, float value)
{
    // The effect applies the value before the host is told, so a host that asks for the parameter
    // during the callback meets the new state.
    setParameter(index, value);
    callHost(audioMasterAutomate, index, 0, nullptr, value);
}

intptr_t AudioEffect::getMasterVersion()
{
    return callHost(audioMasterVersion);
}

intptr_t AudioEffect::dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    switch (opcode)
    {
    case effOpen:
        open();
        return 0;
    case effClose:
        // Only the hook runs here; DispatchEntry deletes the object after this returns.
        close();
        return 0;
    case effSetProgram:
        // The range is tested on the pointer-sized value before the cast; a value of 2^32 would
        // otherwise narrow to program 0.
        if (value >= 0 && value < numPrograms)
        {
            setProgram(static_cast<int32_t>(value));
        }
        return 0;
    case effGetProgram:
        return getProgram();
    case effSetProgramName:
        if (ptr)
        {
            setProgramName(static_cast<char*>(ptr));
        }
        return 0;
    case effGetProgramName:
        if (ptr)
        {
            getProgramName(static_cast<char*>(ptr));
        }
        return 0;
    case effGetParamLabel:
        if (ptr)
        {
            getParameterLabel(index, static_cast<char*>(ptr));
        }
        return 0;
    case effGetParamDisplay:
        if (ptr)
        {
            getParameterDisplay(index, static_cast<char*>(ptr));
        }
        return 0;
    case effGetParamName:
        if (ptr)
        {
            getParameterName(index, static_cast<char*>(ptr));
        }
        return 0;
    case effGetVu:
        // Scales to a 16-bit range and truncates: a level of 0.5 answers 16383.
        return static_cast<intptr_t>(getVu() * 32767.0f);
    case effSetSampleRate:
        setSampleRate(opt);
        return 0;
    case effSetBlockSize:
        setBlockSize(static_cast<int32_t>(value));
        return 0;
    case effMainsChanged:
        if (value == 0)
        {
            suspend();
        }
        else
        {
            resume();
        }
        return 0;
    case effEditGetRect:
        return editor ? editor->getRect(static_cast<ERect**>(ptr)) : 0;
    case effEditOpen:
        return editor ? editor->open(ptr) : 0;
    case effEditClose:
        if (editor)
        {
            editor->close();
        }
        return 0;
    case effEditIdle:
        if (editor)
        {
            editor->idle();
        }
        return 0;
    case effEditTop:
        if (editor)
        {
            editor->top();
        }
        return 0;
    case effEditSleep:
        if (editor)
        {
            editor->sleep();
        }
        return 0;
    case effIdentify:
        return VstFourCC('N', 'v', 'E', 'f');
    case effGetChunk:
        return ptr ? getChunk(static_cast<void**>(ptr), index != 0) : 0;
    case effSetChunk:
        // A size beyond 32 bits is refused, because setChunk takes an int32_t and the cast would
        // change it.
        if (!ptr || value < 0 || value > INT32_MAX)
        {
            return 0;
        }
        return setChunk(ptr, static_cast<int32_t>(value), index != 0);
    default:
        return 0;
    }
}

// Tries fixed notation with ever fewer fraction digits until the text fits eight characters, and
// falls back to exponent form when even the integer digits do not fit. std::to_chars keeps the
// result independent of the locale.
void AudioEffect::FloatToText(float value, char* text)
{
    if (std::isnan(value))
    {
        std::strcpy(text, "NaN");
        return;
    }
    if (std::isinf(value))
    {
        std::strcpy(text, value < 0.0f ? "-Inf" : "Inf");
        return;
    }
    // Large enough for the longest fixed text: a sign, 39 integer digits, the point and six
    // fraction digits.
    char buffer[64];
    const double v = value;
    // Fewer fraction digits as the integer part grows; rounding may carry into one more digit.
    for (int precision = kFloatTextLength - 2; precision >= 0; --precision)
    {
        // Each precision is formatted anew from the value, so rounding happens once. For 12.5, six
        // digits give nine characters and five give "12.50000". For -9.999999, five digits round
        // to "-10.00000", one too long, and four give "-10.0000".
        const std::to_chars_result r =
            std::to_chars(buffer, buffer + sizeof(buffer), v, std::chars_format::fixed, precision);
        std::ptrdiff_t length = r.ptr - buffer;
        // With no fraction digits to_chars writes no point, so it is added here and counts towards
        // the length: 1234567 becomes "1234567.", while 12345678 would need nine characters and
        // leaves the loop.
        if (precision == 0 && length < static_cast<std::ptrdiff_t>(sizeof(buffer)))
        {
            buffer[length++] = '.';
        }
        if (length > kFloatTextLength)
        {
            continue;
        }
        // The strspn below needs the terminator, as to_chars does not write one.
        buffer[length] = '\0';
        // A negative value that rounds to zero is written without its sign.
        const bool negativeZero =
            buffer[0] == '-' && std::strspn(buffer + 1, "0.") == static_cast<size_t>(length - 1);
        const char* start = negativeZero ? buffer + 1 : buffer;
        const std::ptrdiff_t shown = length - (negativeZero ? 1 : 0);
        std::memcpy(text, start, static_cast<size_t>(shown));
        // A dropped sign leaves room for one more fraction digit, which is 0.
        std::ptrdiff_t end = shown;
        // For -0.0000001 the accepted text is "-0.00000"; without the sign seven characters
        // remain, and the padding makes it "0.000000".
        while (end < kFloatTextLength)
        {
            text[end++] = '0';
        }
        text[end] = '\0';
        return;
    }
    // A minus sign costs one digit: 12345678 gives "1.23e+07" and its negative "-1.2e+07", both
    // eight characters. Float exponents have two digits here, so the length holds.
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof(buffer), v,
                                                 std::chars_format::scientific, value < 0.0f ? 1 : 2);
    const std::ptrdiff_t length = std::min<std::ptrdiff_t>(r.ptr - buffer, kFloatTextLength);
    std::memcpy(text, buffer, static_cast<size_t>(length));
    text[length] = '\0';
}
