/*
 * Turns the host's numbered requests into calls on virtual methods, and the plug-in's own requests
 * into host callbacks. The dispatcher unpacks index, value, ptr and opt into typed arguments, and
 * a bool result goes back as 1 or 0. A plug-in changes an answer by overriding the method, not the
 * switch. Opcodes below effProcessEvents fall through to the base class. The methods after the
 * dispatcher go the other way, through callHost.
 */
#include "plugin/vst/AudioEffectX.h"

#include "plugin/vst/AEffEditor.h"

intptr_t AudioEffectX::dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    switch (opcode)
    {
    case effProcessEvents:
        return ptr ? processEvents(static_cast<VstEvents*>(ptr)) : 0;
    case effCanBeAutomated:
        return canParameterBeAutomated(index) ? 1 : 0;
    case effString2Parameter:
        // Unlike the other text opcodes, a null ptr is passed on here, so an override has to
        // expect one.
        return string2parameter(index, static_cast<char*>(ptr)) ? 1 : 0;
    case effGetNumProgramCategories:
        return getNumCategories();
    case effGetProgramNameIndexed:
        // The category travels in value and the program in index, so the arguments swap places
        // against the opcode's own order.
        return ptr && getProgramNameIndexed(static_cast<int32_t>(value), index, static_cast<char*>(ptr)) ? 1
                                                                                                         : 0;
    case effCopyProgram:
        return copyProgram(index) ? 1 : 0;
    case effConnectInput:
        inputConnected(index, value != 0);
        return 1;
    case effConnectOutput:
        outputConnected(index, value != 0);
        return 1;
    case effGetPlugCategory:
        return getPlugCategory();
    case effSetBlockSizeAndSampleRate:
        // The 1 below does not confirm the rate: the default method stores the size but keeps the
        // old sample rate when the new one is not valid.
        setBlockSizeAndSampleRate(static_cast<int32_t>(value), opt);
        return 1;
    case effSetBypass:
        return setBypass(value != 0) ? 1 : 0;
    case effGetEffectName:
        return ptr && getEffectName(static_cast<char*>(ptr)) ? 1 : 0;
    case effGetErrorText:
        return ptr && getErrorText(static_cast<char*>(ptr)) ? 1 : 0;
    case effGetVendorString:
        return ptr && getVendorString(static_cast<char*>(ptr)) ? 1 : 0;
    case effGetProductString:
        return ptr && getProductString(static_cast<char*>(ptr)) ? 1 : 0;
    case effGetVendorVersion:
        return getVendorVersion();
    case effVendorSpecific:
        return vendorSpecific(index, value, ptr, opt);
    case effCanDo:
        // Passed on unconverted, because -1 (cannot) must stay distinct from 0 (does not know).
        return ptr ? canDo(static_cast<char*>(ptr)) : 0;
    case effGetTailSize:
        return getGetTailSize();
    case effKeysRequired:
        // The protocol asks the inverse question: 1 means keys are not needed.
        return keysRequired() ? 0 : 1;
    case effGetVstVersion:
        return getVstVersion();
    case effEditKeyDown:
    case effEditKeyUp:
        if (editor)
        {
            // The modifier flags arrive as a float, so 3.0f becomes the bits 3.
            VstKeyCode key{index, static_cast<unsigned char>(value), static_cast<unsigned char>(opt)};
            return opcode == effEditKeyDown ? editor->onKeyDown(key) : editor->onKeyUp(key);
        }
        return 0;
    case effSetEditKnobMode:
        return editor ? editor->setKnobMode(static_cast<int>(value)) : 0;
    case effGetCurrentMidiProgram:
        return getCurrentMidiProgram(index, ptr);
    case effSetTotalSampleToProcess:
        return setTotalSampleToProcess(static_cast<int32_t>(value));
    default:
        // Everything else (offline processing, speaker arrangements, MIDI
        // program names, shell plug-ins, ...) is not supported: neutral 0.
        if (opcode < effProcessEvents)
        {
            // With effProcessEvents at 25, opcode 24 goes to the base class, while an unlisted one
            // from 25 up answers 0.
            return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
        }
        return 0;
    }
}

bool AudioEffectX::beginEdit(int32_t index)
{
    // Opens an edit gesture on the parameter; pair it with endEdit for the same index.
    return callHost(audioMasterBeginEdit, index) != 0;
}

bool AudioEffectX::endEdit(int32_t index)
{
    return callHost(audioMasterEndEdit, index) != 0;
}

bool AudioEffectX::sizeWindow(int32_t width, int32_t height)
{
    // Width takes the index slot and height the value slot.
    return callHost(audioMasterSizeWindow, width, height) != 0;
}

void AudioEffectX::wantEvents(int32_t filter)
{
    callHost(audioMasterWantMidi, 0, filter);
}

bool AudioEffectX::sendVstEventsToHost(VstEvents* events)
{
    // Only an answer of exactly 1 counts as taken, where the calls above accept anything but 0.
    return callHost(audioMasterProcessEvents, 0, 0, events) == 1;
}
