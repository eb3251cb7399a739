#pragma once
// A minimal VST 2 host: loads a plug-in library, answers its callback the way
// a real host does and records what the plug-in tells the host (automation,
// edit gestures, window sizes, MIDI out).

#include "plugin/vst/VstInterface.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct CHostEvent
{
    int32_t opcode;
    int32_t index;
    intptr_t value;
    float opt;
};

struct CHostMidiMessage
{
    int32_t deltaFrames;
    uint8_t bytes[3];
};

class CPluginHost
{
public:
    CPluginHost() = default;
    ~CPluginHost();
    CPluginHost(const CPluginHost&) = delete;
    CPluginHost& operator=(const CPluginHost&) = delete;

    /// Loads the library and creates one effect through its entry
    /// ("VSTPluginMain", else "main"). On failure returns false and sets the
    /// error text.
    bool Load(const std::string& path);
    /// Closes the effect (the plug-in deletes itself) and unloads the library.
    void Unload();
    const std::string& Error() const { return m_error; }

    AEffect* Effect() const { return m_effect; }
    intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f) const;

    // Text queries with generous buffers (plug-ins sometimes write past the
    // protocol's sizes).
    std::string EffectName() const;
    std::string VendorString() const;
    std::string ProductString() const;
    std::string ParameterName(int32_t index) const;
    std::string ParameterLabel(int32_t index) const;
    std::string ParameterDisplay(int32_t index) const;
    std::string ProgramName(int32_t index) const;
    /// Index of the parameter with this exact name, or -1.
    int32_t FindParameter(const std::string& name) const;

    void SetSampleRate(float rate);
    void SetBlockSize(int32_t size);
    float SampleRate() const { return m_sampleRate; }

    /// Runs one block; outputs are cleared first for accumulating plug-ins.
    void ProcessBlock(float** inputs, float** outputs, int32_t frames);

    /// Sends MIDI events to the plug-in (effProcessEvents).
    void SendMidi(const std::vector<CHostMidiMessage>& messages);

    // What the plug-in told the host, recorded from whatever thread it called on; read them while no other
    // thread calls the plug-in.
    std::vector<CHostEvent> calls;
    std::vector<CHostMidiMessage> midiOut;
    intptr_t version = 2400;

    intptr_t OnCallback(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);

private:
    void* m_library = nullptr;
    AEffect* m_effect = nullptr;
    std::string m_error;
    float m_sampleRate = 44100.0f;
    int32_t m_blockSize = 1024;
    std::mutex m_recordLock;
};
