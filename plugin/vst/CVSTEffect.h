#pragma once
#include "core/CBoolProperty.h"
#include "core/CCriticalSection.h"
#include "core/CTextString.h"
#include "core/CTimerDemand.h"
#include "core/CValueVector.h"
#include "core/CValueVectorPtrList.h"
#include "core/CWorkerThreadHolder.h"
#include "core/CXMLArchive.h"
#include "core/ISerializable.h"
#include "plugin/CCurveEntryArray.h"
#include "plugin/CLockedUndoHistory.h"
#include "plugin/CMIDIMappingSet.h"
#include "plugin/CPluginContext.h"
#include "plugin/CUndoHistory.h"
#include "plugin/SLibraryServices.h"
#include "plugin/dsp/CAudioChannelSet.h"
#include "plugin/dsp/CCrossfader.h"
#include "plugin/dsp/CStridedChannelView.h"
#include "plugin/vst/AEffEditor.h"
#include "plugin/vst/AudioEffectX.h"
#include "plugin/vst/CHostParamTable.h"
#include "plugin/vst/COutputReporter.h"
#include "plugin/vst/CProgramBank.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class CGlobalSettings;
class IConstValueArray;
class IDSPModule;
class IModelLoader;
class IModuleInfo;
class IPluginGUI;
class IProductPaths;

/**
 * The VST 2 effect of every deliverable, around the product's top module.
 *
 * Host parameter 0 is "Bypass", 1..nIn-1 the product's inputs, then its
 * outputs; their table (CHostParamTable) holds each value twice, in 0..1 for
 * the host and in its description's units.
 * The instance state (program name, Bypass, inputs, MIDI mappings, model and
 * editor records) is one document, which is also a program of the bank, a
 * single-program chunk, a preset file and an undo snapshot.
 *
 * Threads: construction, destruction, programs, chunks and the dispatcher run
 * on the host's GUI thread; setParameter on any thread; processing and MIDI
 * on the audio thread. Values that cross threads are atomics; the audio thread
 * reads the inputs once per block and never waits for a lock held elsewhere.
 *
 * Listeners of the bindings, the curve entries and the last MIDI event never
 * run on the audio thread, nor on a host thread that may be it (setParameter):
 * there a change is only marked, without a lock, and DeliverNotifications
 * hands the marked changes to the listeners, each once with its latest value,
 * on the host's idle calls and every kDeliveryPeriodMs from the process's
 * worker thread. Changes made where waiting is allowed (state reads, the
 * hand-over while suspended, resume, a binding's SetValue) notify at once.
 *
 * Programs, chunks and the state document may come from several host threads
 * at once: the program name, the bank and the current program are kept under
 * one lock, which the audio thread never takes.
 */
class CVSTEffect : public AudioEffectX,
                   public virtual ISerializable,
                   private CHostParamTable::IOwner,
                   private COutputReporter::ISink
{
public:
    static constexpr const char* CLASS_ID = "{17E62F0F-8256-4134-B8C9-09F76D601328}";
    static constexpr int32_t kMaxMidiEvents = COutputReporter::kMaxMidiEvents;
    static constexpr int32_t kUndoLimit = 128;
    /** Announced block sizes above this are prepared at this size; larger blocks run in slices. */
    static constexpr int32_t kLargestPreparedBlock = 16384;
    /** Longest text handed to the host's parameter and program name buffers. */
    static constexpr int32_t kMaxHostText = CHostValueMapping::kMaxHostText;
    /** The most programs a factory bank may announce. */
    static constexpr int32_t kMaxPrograms = CProgramBank::kMaxPrograms;

    /**
     * Takes ownership of `product`, already initialised at 44100 Hz. `gui`
     * (may be null) stays owned by the editor adapter; `productInfo` is copied.
     */
    CVSTEffect(IDSPModule* product, audioMasterCallback host, const IConstValueArray* setupValues,
               double pollingRate, IPluginGUI* gui, const IModuleInfo* productInfo,
               const SLibraryServices& services);
    ~CVSTEffect() override;

    // Lifecycle.
    void suspend() override;
    /** Initialises the product and prepares it and the work buffers for the announced block size. */
    void resume() override;
    /**
     * Host thread. While suspended the product and the work buffers are
     * prepared for blocks of `size` at once; while running, at the next resume.
     */
    void setBlockSize(int32_t size) override;
    /**
     * Host thread. While suspended the product is initialised at the new rate
     * at once, so the latency the host reads is the one it will run with;
     * while running, the rate applies at the next resume.
     */
    void setSampleRate(float rate) override;
    void setBlockSizeAndSampleRate(int32_t size, float rate) override;

    // Host parameters: any thread.
    void setParameter(int32_t index, float value) override;
    float getParameter(int32_t index) override;
    void setParameterAutomated(int32_t index, float value) override;
    void getParameterName(int32_t index, char* text) override;
    void getParameterLabel(int32_t index, char* text) override;
    void getParameterDisplay(int32_t index, char* text) override;

    // Audio thread: must not allocate, lock or log in steady state.
    void processReplacing(float** inputs, float** outputs, int32_t sampleFrames) override;
    void process(float** inputs, float** outputs, int32_t sampleFrames) override;
    int32_t processEvents(VstEvents* events) override;
    /** Copies inputs to outputs (the last input feeds the surplus outputs). */
    virtual void ProcessThrough(float** inputs, float** outputs, int32_t sampleFrames);
    /** Adds inputs to outputs, channels paired as ProcessThrough pairs them. */
    void AddThrough(float** inputs, float** outputs, int32_t sampleFrames);
    /**
     * Not on the audio thread: prepares the product (SetMaxBlockSize) and the
     * work buffers for blocks of `size` (a size of 0 or less means the
     * modules' default; at most kLargestPreparedBlock).
     */
    void PrepareBlockSize(int32_t size);
    /** The block size the product and the work buffers are prepared for. */
    int32_t GetPreparedBlockSize() const { return m_preparedBlockSize.load(std::memory_order_relaxed); }

    /**
     * Not on the audio thread: runs the listeners of every change the audio
     * thread (or setParameter) marked since the last delivery, bindings first,
     * then curves, then the last MIDI event. Runs on the host's idle calls
     * (effEditIdle, effIdle) before the editor's own idle work.
     */
    void DeliverNotifications();
    /**
     * The host's entry, on the thread each opcode belongs to (processing on
     * the audio thread); the idle calls deliver the marked changes first.
     */
    intptr_t dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) override;

    // Programs and chunks: host GUI thread.
    void setProgram(int32_t program) override;
    void setProgramName(char* name) override;
    void getProgramName(char* name) override;
    bool getProgramNameIndexed(int32_t category, int32_t index, char* text) override;
    int32_t getChunk(void** data, bool isPreset) override;
    int32_t setChunk(void* data, int32_t byteSize, bool isPreset) override;

    // Identity and capabilities.
    bool getEffectName(char* name) override;
    bool getProductString(char* text) override;
    bool getVendorString(char* text) override;
    int32_t getVendorVersion() override { return 1000; }
    int32_t canDo(char* text) override;
    int32_t getGetTailSize() override;
    virtual const char* GetClassID() const { return CLASS_ID; }

    // The instance state document.
    bool Write(IOutputArchive& archive) const override { return WriteState(archive); }
    bool Read(IInputArchive& archive) override { return ReadState(archive); }
    bool WriteState(IOutputArchive& archive) const;
    /**
     * Reads a state the plug-in side hands in (the editor's undo, redo and
     * preset files): the host hears of every input it changed, each as an
     * edit of its own (begin, automate, end). A document without a readable
     * input value is refused (false) with nothing changed; a missing
     * "progName" keeps the current name. Runs no modal loop: the editor
     * loads the skin the state names later, on its own thread.
     */
    bool ReadState(IInputArchive& archive);
    const SGenerationProfile& GetProfile() const { return *m_profile; }
    /** Installs the editor adapter (owned: deleted with the effect) and sets the has-editor flag. */
    void SetEditorAdapter(AEffEditor* adapter);
    IPluginContext& GetContext() { return m_context; }
    CUndoHistory& GetUndoHistory() { return m_undo; }
    CMIDIMappingSet& GetMIDIMappings() { return m_midiMappings; }
    /** The host parameters: their values, both ways, and their bindings. */
    CHostParamTable& GetParams() { return m_params; }
    /** Samples between two output polls (fixed at construction from 44100 Hz). */
    int32_t GetPollPeriod() const { return m_pollPeriod; }

private:
    /** Who asked for a state to be read. */
    enum class EStateReader
    {
        /** A chunk or a program: the host knows what it set. */
        Host,
        /** The editor (undo, redo, a preset file): the host is told what changed. */
        PlugIn,
    };
    /** A bank entry read for the host (a program change, a bank chunk). */
    class CHostStateReader : public IReadable
    {
    public:
        explicit CHostStateReader(CVSTEffect& effect) : m_effect(effect) {}
        bool Read(IInputArchive& archive) override;

    private:
        CVSTEffect& m_effect;
    };
    bool ReadStateFor(IInputArchive& archive, EStateReader reader);
    /** Which host processing call a block came through. */
    enum class EBlockCall
    {
        Replacing,
        Accumulating,
    };
    /** While suspended, hands the inputs to the product at once and refreshes outputs and curves. */
    void ApplyInputsIfSuspended() override;
    /**
     * Sets the initial delay to the product's latency; when that changes
     * while the effect runs, tells the host (ioChanged) so it reads it again.
     */
    void ReportLatency();
    void PollOutputs(bool notify, ECurvePublishMode mode);
    /**
     * Audio thread: one block of either host call, in slices of the prepared
     * size, the parameter ramp running on across the slices; bypass as the
     * generation has it.
     */
    void RunBlock(float** inputs, float** outputs, int32_t count, EBlockCall call);
    /**
     * Audio thread: at most the prepared block size. `inputsChanged` tells
     * whether this block brought new input values, `bypassed` whether the
     * block is bypassed, `knownSilent` and `knownSound` whether its inputs
     * were already found silent or not.
     */
    void ProcessSlice(float** inputs, float** outputs, int32_t count, EBlockCall call, bool inputsChanged,
                      bool bypassed, bool knownSilent, bool knownSound);
    /** What became of a block offered to the product's held form. */
    enum class EHeldSlice
    {
        NotTried,
        Silent,
        NotHeld,
        Held
    };
    /**
     * Audio thread: a replacing block of one slice, not bypassed, without a
     * crossfade or with the crossfader at rest on the product, and with
     * nothing ramping: when it has sound, the product's held form on the
     * host's channels. Anything but Held: nothing was done.
     */
    EHeldSlice ProcessHeldSlice(float** inputs, float** outputs, int32_t count);
    /** Tells the host (automation and MIDI) about every output that changed since the last report. */
    void ReportOutputs(const IConstValueArray& outputs);
    /** Audio thread: takes a changed output, marks it for the listeners and automates it for the host. */
    void OnOutputChanged(int32_t index, float value) override;
    void SendMidi(VstEvents* events) override;
    /** While something reads the curves: the product updates them and the changed ones are published. */
    void RefreshCurves(ECurvePublishMode mode);
    /** Records an undo step when the generation keeps an undo history. */
    void TakeUndoSnapshot();
    void StoreProgram(int32_t program);
    void LoadProgram(int32_t program);
    void ResetToDefaults();
    void LoadOrBuildBank();
    void BuildBank();
    /** Takes a name from outside: converted to UTF-8 and cut to the host's program name size. */
    void AssignProgramName(const char* name);
    std::string GetProgramNameText() const;
    void OnInputCCDefaultsChanged();
    void OnOutputCCDefaultsChanged();

    IListener* m_inputDefaultsHook = nullptr;
    IListener* m_outputDefaultsHook = nullptr;
    SLibraryServices m_services;
    /** Never null: the current generation unless the library's services name another. */
    const SGenerationProfile* m_profile;
    /**
     * Requested by every change the audio thread (or any thread) marks for delivery; the worker delivers
     * then, at most every kDeliveryPeriodMs, and sleeps while nothing is marked. Before what requests it.
     */
    CTimerDemand m_deliveryDemand{nullptr};
    CHostParamTable m_params;
    /** The output values last reported to the host, and the MIDI block that carries the mapped ones. */
    COutputReporter m_outputReporter;
    /** The inputs of this block, read once from m_currentInputs (audio thread). */
    CValueVector m_blockInputs;
    CValueVector m_appliedInputs;
    CValueVector m_inputStep;
    /** The inputs handed over while suspended (host GUI thread, under m_lock). */
    CValueVector m_handoverInputs;
    CValueVector m_setupValues;
    const IConstValueArray* m_setupSource = nullptr;
    CValueVectorPtrList m_paramSources;
    bool m_inputsChangedLastBlock = false;
    /**
     * Audio thread: m_inputWrites as the last block read it, and whether that block found m_blockInputs
     * equal to m_appliedInputs. While both hold, a block reads no inputs: nothing was stored since.
     */
    uint32_t m_inputWritesRead = 0;
    bool m_inputsSettled = false;
    /** Guards the bank, the program name and the current program against host calls on other threads. */
    mutable CCriticalSection m_programLock;
    CProgramBank m_bank;
    CTextString m_programName;
    IDSPModule* m_product;
    CAudioChannelSet m_crossfadeWork;
    CCrossfader m_crossfader;
    std::vector<CStridedChannelView> m_inputViews;
    std::vector<CStridedChannelView> m_outputViews;
    CAudioChannelSet m_scratchChannels;
    /** The channel pointers of the slice being processed. */
    std::vector<float*> m_sliceInputs;
    std::vector<float*> m_sliceOutputs;
    std::atomic<int32_t> m_preparedBlockSize{0};
    CCurveEntryArray m_curveEntries;
    int32_t m_audioInputs = 0;
    int32_t m_audioOutputs = 0;
    /** The channels both the host and the product's pins have: those a block hands the product. */
    int32_t m_pinInputs = 0;
    int32_t m_pinOutputs = 0;
    /** The product has no output pins: the host's outputs get the inputs. */
    bool m_passesThrough = false;
    int32_t m_sampleCounter = 0;
    int32_t m_pollPeriod = 0;
    CPluginContext m_context;
    std::unique_ptr<IModelLoader> m_modelLoader;
    std::unique_ptr<IModuleInfo> m_productInfo;
    CCriticalSection m_lock;
    /** Written under m_lock; read without it first, so a running effect's audio thread never waits. */
    std::atomic<bool> m_running{false};
    CMIDIMappingSet m_midiMappings;
    CBoolProperty m_useInputDefaults{true};
    CBoolProperty m_useOutputDefaults{true};
    CTextString m_chunkBuffer;
    IPluginGUI* m_gui;
    std::unique_ptr<AEffEditor> m_editorAdapter;
    CUndoHistory m_undo;
    /** The history as the editor reaches it: under the program lock, like the host's program calls. */
    CLockedUndoHistory m_lockedUndo{m_undo, m_programLock};
    /** The process's worker, which delivers the marked changes, at most every kDeliveryPeriodMs. */
    static constexpr int32_t kDeliveryPeriodMs = 20;
    CWorkerThreadHolder m_worker;
    IListener* m_deliveryTimer = nullptr;
};
