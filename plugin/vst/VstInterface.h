/*
 * Declares the record a plug-in hands its host, the opcodes the two sides send each other and the
 * structures that travel with them. The host reads the record's fields and calls through its
 * function pointers; the plug-in calls back through a single audioMasterCallback. Both directions
 * share one signature, and the opcode decides what index, value, ptr and opt mean. Events travel
 * as a VstEvents block of pointers, whose entries are told apart by their type field.
 */
#pragma once
// The VST 2 binary interface as hosts compiled against the published protocol
// (version 2.3 of the effect side, 2.4 hosts included) expect it on x86-64.
// Every layout below is pinned with static_asserts: a wrong offset breaks the
// plug-in silently in every host.

#include <cstddef>
#include <cstdint>

// Declared ahead because the function pointer types take an AEffect* while the record itself holds
// those pointers.
struct AEffect;

using audioMasterCallback = intptr_t (*)(AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                                         void* ptr, float opt);
using AEffectDispatcherProc = intptr_t (*)(AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                                           void* ptr, float opt);
using AEffectProcessProc = void (*)(AEffect* effect, float** inputs, float** outputs, int32_t sampleFrames);
using AEffectProcessDoubleProc = void (*)(AEffect* effect, double** inputs, double** outputs,
                                          int32_t sampleFrames);
using AEffectSetParameterProc = void (*)(AEffect* effect, int32_t index, float parameter);
using AEffectGetParameterProc = float (*)(AEffect* effect, int32_t index);

constexpr int32_t VstFourCC(char a, char b, char c, char d)
{
    // The first character lands in the top byte, so 'V', 's', 't', 'P' gives 0x56737450. Going
    // through uint8_t keeps a negative char from sign-extending over the other bytes, and shifting
    // unsigned values avoids signed overflow.
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint8_t>(a)) << 24) |
                                (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 16) |
                                (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 8) |
                                static_cast<uint32_t>(static_cast<uint8_t>(d)));
}

constexpr int32_t kEffectMagic = VstFourCC('V', 's', 't', 'P');
// The version in thousands: 2300 stands for 2.3, and is what the tests expect as the answer to
// effGetVstVersion.
constexpr int32_t kVstVersion = 2300;

// The host finds each member by its offset, so members may not be moved, resized or inserted. The
// compiler pads four bytes after magic and four after flags to align what follows to eight.
struct AEffect
{
    int32_t magic;
    AEffectDispatcherProc dispatcher;
    // Adds its result to what the output buffers already hold, whereas processReplacing overwrites
    // them.
    AEffectProcessProc process;
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;
    int32_t numPrograms;
    int32_t numParams;
    int32_t numInputs;
    int32_t numOutputs;
    // A combination of VstAEffectFlags bits.
    int32_t flags;
    intptr_t resvd1;
    intptr_t resvd2;
    int32_t initialDelay;
    int32_t realQualities;
    int32_t offQualities;
    float ioRatio;
    // Leads from the plain record back to the C++ effect; the tests expect it to equal the
    // effect's own pointer.
    void* object;
    void* user;
    int32_t uniqueID;
    int32_t version;
    AEffectProcessProc processReplacing;
    // Null unless the effect offers 64-bit processing; the tests expect null by default.
    AEffectProcessDoubleProc processDoubleReplacing;
    // Fills the record up to its fixed size: 136 + 56 = 192 bytes.
    char future[56];
};

// These offsets assume 8-byte pointers, so a 32-bit build stops here instead of producing a record
// no host could read.
static_assert(offsetof(AEffect, magic) == 0);
static_assert(offsetof(AEffect, dispatcher) == 8);
static_assert(offsetof(AEffect, process) == 16);
static_assert(offsetof(AEffect, setParameter) == 24);
static_assert(offsetof(AEffect, getParameter) == 32);
static_assert(offsetof(AEffect, numPrograms) == 40);
static_assert(offsetof(AEffect, numParams) == 44);
static_assert(offsetof(AEffect, numInputs) == 48);
static_assert(offsetof(AEffect, numOutputs) == 52);
static_assert(offsetof(AEffect, flags) == 56);
static_assert(offsetof(AEffect, resvd1) == 64);
static_assert(offsetof(AEffect, resvd2) == 72);
static_assert(offsetof(AEffect, initialDelay) == 80);
static_assert(offsetof(AEffect, realQualities) == 84);
static_assert(offsetof(AEffect, offQualities) == 88);
static_assert(offsetof(AEffect, ioRatio) == 92);
static_assert(offsetof(AEffect, object) == 96);
static_assert(offsetof(AEffect, user) == 104);
static_assert(offsetof(AEffect, uniqueID) == 112);
static_assert(offsetof(AEffect, version) == 116);
static_assert(offsetof(AEffect, processReplacing) == 120);
static_assert(offsetof(AEffect, processDoubleReplacing) == 128);
static_assert(offsetof(AEffect, future) == 136);
static_assert(sizeof(AEffect) == 192);

enum VstAEffectFlags : int32_t
{
    effFlagsHasEditor = 1 << 0,
    effFlagsHasClip = 1 << 1,
    effFlagsHasVu = 1 << 2,
    effFlagsCanMono = 1 << 3,
    effFlagsCanReplacing = 1 << 4,
    effFlagsProgramChunks = 1 << 5,
    effFlagsIsSynth = 1 << 8,
    effFlagsNoSoundInStop = 1 << 9,
    effFlagsCanDoubleReplacing = 1 << 12,
};

// Apart from the first, the values come from position alone. An entry must stay even when no
// effect handles it, since removing or inserting one renumbers everything after it.
enum AEffectOpcodes : int32_t
{
    effOpen = 0,
    effClose,
    effSetProgram,
    effGetProgram,
    effSetProgramName,
    effGetProgramName,
    effGetParamLabel,
    effGetParamDisplay,
    effGetParamName,
    effGetVu,
    effSetSampleRate,
    effSetBlockSize,
    effMainsChanged,
    effEditGetRect,
    effEditOpen,
    effEditClose,
    effEditDraw,
    effEditMouse,
    effEditKey,
    effEditIdle,
    effEditTop,
    effEditSleep,
    effIdentify,
    effGetChunk,
    effSetChunk,
    effProcessEvents,
    effCanBeAutomated,
    effString2Parameter,
    effGetNumProgramCategories,
    effGetProgramNameIndexed,
    effCopyProgram,
    effConnectInput,
    effConnectOutput,
    effGetInputProperties,
    effGetOutputProperties,
    effGetPlugCategory,
    effGetCurrentPosition,
    effGetDestinationBuffer,
    effOfflineNotify,
    effOfflinePrepare,
    effOfflineRun,
    effProcessVarIo,
    effSetSpeakerArrangement,
    effSetBlockSizeAndSampleRate,
    effSetBypass,
    effGetEffectName,
    effGetErrorText,
    effGetVendorString,
    effGetProductString,
    effGetVendorVersion,
    effVendorSpecific,
    effCanDo,
    effGetTailSize,
    effIdle,
    effGetIcon,
    effSetViewPosition,
    effGetParameterProperties,
    effKeysRequired,
    effGetVstVersion,
    effEditKeyDown,
    effEditKeyUp,
    effSetEditKnobMode,
    effGetMidiProgramName,
    effGetCurrentMidiProgram,
    effGetMidiProgramCategory,
    effHasMidiProgramsChanged,
    effGetMidiKeyName,
    effBeginSetProgram,
    effEndSetProgram,
    effGetSpeakerArrangement,
    effShellGetNextPlugin,
    effStartProcess,
    effStopProcess,
    effSetTotalSampleToProcess,
    effSetPanLaw,
    effBeginLoadBank,
    effBeginLoadProgram,
};
// Checkpoints along the list: an entry added or lost shifts the next pinned opcode, and the build
// fails. Swapping two unpinned neighbours would still go unnoticed.
static_assert(effGetVu == 9 && effIdentify == 22 && effProcessEvents == 25 && effCanDo == 51);
static_assert(effGetVstVersion == 58 && effBeginLoadProgram == 76);

enum AudioMasterOpcodes : int32_t
{
    audioMasterAutomate = 0,
    audioMasterVersion,
    audioMasterCurrentId,
    audioMasterIdle,
    audioMasterPinConnected,
    // Numbered explicitly because 5 has no entry here; counting resumes from 6.
    audioMasterWantMidi = 6,
    audioMasterGetTime,
    audioMasterProcessEvents,
    audioMasterSetTime,
    audioMasterTempoAt,
    audioMasterGetNumAutomatableParameters,
    audioMasterGetParameterQuantization,
    audioMasterIOChanged,
    audioMasterNeedIdle,
    audioMasterSizeWindow,
    audioMasterGetSampleRate,
    audioMasterGetBlockSize,
    audioMasterGetInputLatency,
    audioMasterGetOutputLatency,
    audioMasterGetPreviousPlug,
    audioMasterGetNextPlug,
    audioMasterWillReplaceOrAccumulate,
    audioMasterGetCurrentProcessLevel,
    audioMasterGetAutomationState,
    audioMasterOfflineStart,
    audioMasterOfflineRead,
    audioMasterOfflineWrite,
    audioMasterOfflineGetCurrentPass,
    audioMasterOfflineGetCurrentMetaPass,
    audioMasterSetOutputSampleRate,
    audioMasterGetOutputSpeakerArrangement,
    audioMasterGetVendorString,
    audioMasterGetProductString,
    audioMasterGetVendorVersion,
    audioMasterVendorSpecific,
    audioMasterSetIcon,
    audioMasterCanDo,
    audioMasterGetLanguage,
    audioMasterOpenWindow,
    audioMasterCloseWindow,
    audioMasterGetDirectory,
    audioMasterUpdateDisplay,
    audioMasterBeginEdit,
    audioMasterEndEdit,
    audioMasterOpenFileSelector,
    audioMasterCloseFileSelector,
    audioMasterEditFile,
    audioMasterGetChunkFile,
    audioMasterGetInputSpeakerArrangement,
};
static_assert(audioMasterProcessEvents == 8 && audioMasterSizeWindow == 15 && audioMasterCanDo == 37);
static_assert(audioMasterBeginEdit == 43 && audioMasterGetInputSpeakerArrangement == 49);

/// Editor rectangle handed to the host: four 16-bit values, top first.
struct ERect
{
    // These are edges, not a position and a size: {0, 0, 300, 400} is an area 400 wide and 300
    // high.
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};
static_assert(sizeof(ERect) == 8 && offsetof(ERect, left) == 2 && offsetof(ERect, right) == 6);

enum VstEventTypes : int32_t
{
    kVstMidiType = 1,
};

// The common shape of an event. Read type first: for kVstMidiType the same 32 bytes are a
// VstMidiEvent, and the pointer is cast to that.
struct VstEvent
{
    int32_t type;
    int32_t byteSize; ///< size after type and byteSize: 24
    // Position of the event in sample frames, counted from the start of the block.
    int32_t deltaFrames;
    int32_t flags;
    char data[16];
};
static_assert(sizeof(VstEvent) == 32);

enum VstMidiEventFlags : int32_t
{
    kVstMidiEventIsRealtime = 1,
};

// Repeats the first four members of VstEvent in the same order and has the same total size, which
// is what makes the cast between the two work.
struct VstMidiEvent
{
    int32_t type;
    int32_t byteSize;
    int32_t deltaFrames;
    int32_t flags;
    int32_t noteLength;
    int32_t noteOffset;
    char midiData[4];
    char detune;
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};
static_assert(sizeof(VstMidiEvent) == 32 && offsetof(VstMidiEvent, midiData) == 24 &&
              offsetof(VstMidiEvent, detune) == 28);

/// Declared with two entries; hosts allocate numEvents of them.
struct VstEvents
{
    int32_t numEvents;
    // Being eight bytes wide, it starts at offset 8 and pushes the pointer array to 16.
    intptr_t reserved;
    // Valid indices run up to numEvents - 1, beyond the declared two. sizeof(VstEvents) therefore
    // does not measure a longer block: five events need 16 + 5 * 8 = 56 bytes.
    VstEvent* events[2];
};
static_assert(offsetof(VstEvents, reserved) == 8 && offsetof(VstEvents, events) == 16);

struct VstKeyCode
{
    int32_t character;
    unsigned char virt;
    unsigned char modifier;
};

/// Buffer sizes hosts allocate for the texts they ask for (terminator included).
enum VstStringLengths : int32_t
{
    // Leaves room for 23 characters and the terminator.
    kVstMaxProgNameLen = 24,
    kVstMaxParamStrLen = 8,
    kVstMaxEffectNameLen = 32,
    kVstMaxVendorStrLen = 64,
    kVstMaxProductStrLen = 64,
};

enum VstPlugCategory : int32_t
{
    kPlugCategUnknown = 0,
    kPlugCategEffect,
};
