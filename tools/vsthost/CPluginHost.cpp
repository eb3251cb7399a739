/*
 * Hosts one VST 2 effect at a time: Load opens the library, lets its entry create the effect, then
 * opens and configures it, and Unload closes the effect before the library. Requests to the
 * plug-in go mostly through Dispatch, which answers 0 while nothing is loaded, so text queries are
 * then empty. Calls from the plug-in reach HostCallback, which finds the host object and passes
 * them to OnCallback. Sample rate and block size are kept in the object and may be set before or
 * after loading. What the plug-in reports is appended to public lists under a lock.
 */
#include "tools/vsthost/CPluginHost.h"

#include <dlfcn.h>

#include <cstring>
#include <mutex>

namespace
{
// The callback has no user argument until the host can set AEffect::user, so
// the host being loaded is remembered here during the entry call.
thread_local CPluginHost* t_loadingHost = nullptr;

// The effect's user pointer wins once Load has set it. Before that, calls made inside the entry
// find their host through t_loadingHost, which is thread-local and so serves only the thread that
// runs Load.
intptr_t HostCallback(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    CPluginHost* host = nullptr;
    if (effect && effect->user)
    {
        host = static_cast<CPluginHost*>(effect->user);
    }
    else
    {
        host = t_loadingHost;
    }
    if (!host)
    {
        // Even with no host to ask, the version gets an answer; a plug-in may check it before it
        // creates its effect.
        return opcode == audioMasterVersion ? 2400 : 0;
    }
    return host->OnCallback(effect, opcode, index, value, ptr, opt);
}

// The zeroed buffer makes a query that writes nothing come back as an empty string.
std::string TextQuery(const CPluginHost& host, int32_t opcode, int32_t index)
{
    char buffer[512] = {};
    host.Dispatch(opcode, index, 0, buffer);
    // Ends a text that filled the whole buffer.
    buffer[sizeof(buffer) - 1] = 0;
    return buffer;
}

// `size` counts the terminator. strncpy pads with zeros up to size - 1, so `ptr` must have room
// for all `size` bytes however short the text is.
bool CopyText(void* ptr, const char* text, size_t size)
{
    if (!ptr)
    {
        return false;
    }
    std::strncpy(static_cast<char*>(ptr), text, size - 1);
    static_cast<char*>(ptr)[size - 1] = 0;
    return true;
}
} // namespace

CPluginHost::~CPluginHost()
{
    Unload();
}

bool CPluginHost::Load(const std::string& path)
{
    // A second Load closes the former plug-in first, so after a failure nothing is loaded.
    Unload();
    // RTLD_NOW makes an unresolved symbol fail here instead of in a later call; RTLD_LOCAL keeps
    // the plug-in's symbols from serving libraries loaded afterwards.
    m_library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_library)
    {
        const char* why = dlerror();
        m_error = "cannot load library " + path + ": " + (why ? why : "unknown error");
        return false;
    }
    using Entry = AEffect* (*)(audioMasterCallback);
    auto entry = reinterpret_cast<Entry>(dlsym(m_library, "VSTPluginMain"));
    if (!entry)
    {
        entry = reinterpret_cast<Entry>(dlsym(m_library, "main"));
    }
    if (!entry)
    {
        m_error = "no VST entry (VSTPluginMain or main) in " + path;
        Unload();
        return false;
    }
    // Needed only around the entry call, since there is no effect yet whose user pointer could be
    // set.
    t_loadingHost = this;
    AEffect* effect = entry(HostCallback);
    t_loadingHost = nullptr;
    if (!effect)
    {
        m_error = "the plug-in's entry returned no effect: " + path;
        Unload();
        return false;
    }
    // m_effect is still null here, so Unload skips effClose and never calls through an object of
    // unknown layout.
    if (effect->magic != kEffectMagic)
    {
        m_error = "not a VST 2 effect (bad magic): " + path;
        Unload();
        return false;
    }
    // Both are set before effOpen: the plug-in may call back while it opens, and t_loadingHost is
    // already cleared.
    effect->user = this;
    m_effect = effect;
    Dispatch(effOpen);
    // The stored values are sent now, which covers setters called before Load.
    Dispatch(effSetSampleRate, 0, 0, nullptr, m_sampleRate);
    Dispatch(effSetBlockSize, 0, m_blockSize);
    return true;
}

void CPluginHost::Unload()
{
    // The effect's code lives in the library, so effClose must come before dlclose. The pointer is
    // cleared because closing ends the effect's life.
    if (m_effect)
    {
        Dispatch(effClose);
        m_effect = nullptr;
    }
    if (m_library)
    {
        dlclose(m_library);
        m_library = nullptr;
    }
}

intptr_t CPluginHost::Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) const
{
    return m_effect ? m_effect->dispatcher(m_effect, opcode, index, value, ptr, opt) : 0;
}

std::string CPluginHost::EffectName() const
{
    return TextQuery(*this, effGetEffectName, 0);
}
std::string CPluginHost::VendorString() const
{
    return TextQuery(*this, effGetVendorString, 0);
}
std::string CPluginHost::ProductString() const
{
    return TextQuery(*this, effGetProductString, 0);
}
std::string CPluginHost::ParameterName(int32_t index) const
{
    return TextQuery(*this, effGetParamName, index);
}
std::string CPluginHost::ParameterLabel(int32_t index) const
{
    return TextQuery(*this, effGetParamLabel, index);
}
std::string CPluginHost::ParameterDisplay(int32_t index) const
{
    return TextQuery(*this, effGetParamDisplay, index);
}

std::string CPluginHost::ProgramName(int32_t index) const
{
    char buffer[512] = {};
    if (Dispatch(effGetProgramNameIndexed, index, -1, buffer))
    {
        return buffer;
    }
    // Plug-ins without indexed names: switch, ask, switch back.
    const intptr_t current = Dispatch(effGetProgram);
    // const covers only this object: the plug-in goes through two real program changes and may
    // call back during them.
    Dispatch(effSetProgram, 0, index);
    Dispatch(effGetProgramName, 0, 0, buffer);
    Dispatch(effSetProgram, 0, current);
    buffer[sizeof(buffer) - 1] = 0;
    return buffer;
}

// Asks the plug-in for one name after another and takes the first match, case included. Without an
// effect the answer is -1.
int32_t CPluginHost::FindParameter(const std::string& name) const
{
    if (!m_effect)
    {
        return -1;
    }
    for (int32_t i = 0; i < m_effect->numParams; ++i)
    {
        if (ParameterName(i) == name)
        {
            return i;
        }
    }
    return -1;
}

void CPluginHost::SetSampleRate(float rate)
{
    m_sampleRate = rate;
    Dispatch(effSetSampleRate, 0, 0, nullptr, rate);
}

void CPluginHost::SetBlockSize(int32_t size)
{
    m_blockSize = size;
    Dispatch(effSetBlockSize, 0, size);
}

void CPluginHost::ProcessBlock(float** inputs, float** outputs, int32_t frames)
{
    if (!m_effect)
    {
        return;
    }
    if (m_effect->flags & effFlagsCanReplacing)
    {
        m_effect->processReplacing(m_effect, inputs, outputs, frames);
        return;
    }
    // process adds to what the outputs hold, so they start at zero; processReplacing above
    // overwrites them. `outputs` needs numOutputs pointers, each to at least `frames` samples.
    for (int32_t c = 0; c < m_effect->numOutputs; ++c)
    {
        std::memset(outputs[c], 0, sizeof(float) * static_cast<size_t>(frames));
    }
    m_effect->process(m_effect, inputs, outputs, frames);
}

void CPluginHost::SendMidi(const std::vector<CHostMidiMessage>& messages)
{
    if (messages.empty())
    {
        return;
    }
    // Sized once and never grown, because the list below stores pointers to its elements.
    std::vector<VstMidiEvent> events(messages.size());
    // VstEvents ends in an array of pointers, so the block adds room for one pointer a message to
    // the struct's own size.
    std::vector<char> block(sizeof(VstEvents) + messages.size() * sizeof(VstEvent*));
    auto* list = reinterpret_cast<VstEvents*>(block.data());
    list->numEvents = static_cast<int32_t>(messages.size());
    list->reserved = 0;
    for (size_t i = 0; i < messages.size(); ++i)
    {
        VstMidiEvent& e = events[i];
        e = VstMidiEvent{};
        e.type = kVstMidiType;
        e.byteSize = sizeof(VstMidiEvent);
        e.deltaFrames = messages[i].deltaFrames;
        e.flags = kVstMidiEventIsRealtime;
        for (int b = 0; b < 3; ++b)
        {
            e.midiData[b] = static_cast<char>(messages[i].bytes[b]);
        }
        list->events[i] = reinterpret_cast<VstEvent*>(&e);
    }
    // Both buffers are freed on return, so the plug-in has them only during this call.
    Dispatch(effProcessEvents, 0, 0, list);
}

intptr_t CPluginHost::OnCallback(AEffect*, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                 float opt)
{
    // Plug-ins call back from the audio thread and the GUI thread, and a host may call them from others:
    // what is recorded is recorded under the lock; the answers read only what stands still while loaded.
    switch (opcode)
    {
    case audioMasterVersion:
        return version;
    case audioMasterCurrentId:
        // Still 0 while the entry runs, as m_effect is set after it.
        return m_effect ? m_effect->uniqueID : 0;
    case audioMasterAutomate:
    case audioMasterBeginEdit:
    case audioMasterEndEdit:
    case audioMasterSizeWindow:
    case audioMasterIOChanged:
    case audioMasterUpdateDisplay:
    case audioMasterWantMidi:
    {
        // These are recorded and accepted but nothing is acted on: a size request, for instance,
        // resizes no window.
        const std::lock_guard<std::mutex> lock(m_recordLock);
        calls.push_back({opcode, index, value, opt});
        return 1;
    }
    case audioMasterProcessEvents:
    {
        const std::lock_guard<std::mutex> lock(m_recordLock);
        // The call is recorded even when it brings no list.
        calls.push_back({opcode, index, value, opt});
        auto* events = static_cast<VstEvents*>(ptr);
        if (!events)
        {
            return 0;
        }
        for (int32_t i = 0; i < events->numEvents; ++i)
        {
            const VstEvent* e = events->events[i];
            // Events of other types, such as system exclusive ones, are left out of midiOut.
            if (!e || e->type != kVstMidiType)
            {
                continue;
            }
            const auto* midi = reinterpret_cast<const VstMidiEvent*>(e);
            // Cast to unsigned because char may be signed: the status byte 0x90 would otherwise
            // read as -112 instead of 144.
            midiOut.push_back(
                {midi->deltaFrames,
                 {static_cast<uint8_t>(midi->midiData[0]), static_cast<uint8_t>(midi->midiData[1]),
                  static_cast<uint8_t>(midi->midiData[2])}});
        }
        return 1;
    }
    case audioMasterGetSampleRate:
        // The return value is an integer, so a fraction of the rate is dropped.
        return static_cast<intptr_t>(m_sampleRate);
    case audioMasterGetBlockSize:
        return m_blockSize;
    case audioMasterGetVendorString:
        return CopyText(ptr, "Torvane Audio", kVstMaxVendorStrLen) ? 1 : 0;
    case audioMasterGetProductString:
        return CopyText(ptr, "vsthost", kVstMaxProductStrLen) ? 1 : 0;
    case audioMasterGetVendorVersion:
        return 1;
    case audioMasterCanDo:
    {
        if (!ptr)
        {
            return 0;
        }
        const char* what = static_cast<const char*>(ptr);
        for (const char* can :
             {"sendVstEvents", "sendVstMidiEvent", "receiveVstEvents", "receiveVstMidiEvent", "sizeWindow"})
        {
            // Whole strings are compared, case included; any other ability gets 0, which means
            // "don't know".
            if (std::strcmp(what, can) == 0)
            {
                return 1;
            }
        }
        return 0;
    }
    case audioMasterGetCurrentProcessLevel:
        return 4; // offline: the command-line host never runs in real time
    default:
        return 0;
    }
}
