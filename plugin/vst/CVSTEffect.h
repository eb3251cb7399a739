#pragma once
#include "core/CCriticalSection.h"
#include "core/CTimerDemand.h"
#include "core/CValueVector.h"
#include "core/CWorkerThreadHolder.h"
#include "core/ISerializable.h"
#include "plugin/CCurveEntryArray.h"
#include "plugin/CLockedUndoHistory.h"
#include "plugin/CMIDIMappingSet.h"
#include "plugin/CPluginContext.h"
#include "plugin/CUndoHistory.h"
#include "plugin/SLibraryServices.h"
#include "plugin/vst/AEffEditor.h"
#include "plugin/vst/AudioEffectX.h"
#include "plugin/vst/CBlockRunner.h"
#include "plugin/vst/CHostParamTable.h"
#include "plugin/vst/CInstanceState.h"
#include "plugin/vst/COutputPoller.h"
#include "plugin/vst/CProgramBank.h"

#include <atomic>
#include <memory>

class CGlobalSettings;
class IConstValueArray;
class IDSPModule;
class IModelLoader;
class IModuleInfo;
class IPluginGUI;
class IProductPaths;

/**
 * The VST 2 effect of every deliverable, around the product's top module.
 * It composes the parts and answers the host: the host parameter table
 * (CHostParamTable: host parameter 0 is "Bypass", 1..nIn-1 the product's
 * inputs, then its outputs), the block runner (CBlockRunner), the output
 * poller (COutputPoller) and the instance state with its programs and
 * chunks (CInstanceState); it reads MIDI input itself and delivers the
 * marked changes.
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
 * on the host's idle calls and, while the editor is closed, every
 * kDeliveryPeriodMs from the process's worker thread. Changes made where waiting is allowed (state reads, the
 * hand-over while suspended, resume, a binding's SetValue) notify at once.
 */
class CVSTEffect : public AudioEffectX, public virtual ISerializable, private CHostParamTable::IOwner
{
public:
    static constexpr const char* CLASS_ID = "{17E62F0F-8256-4134-B8C9-09F76D601328}";
    static constexpr int32_t kUndoLimit = 128;
    static constexpr int32_t kLargestPreparedBlock = CBlockRunner::kLargestPreparedBlock;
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

    // Programs and chunks (CInstanceState): host GUI thread.
    void setProgram(int32_t program) override { m_state.SetProgram(program); }
    int32_t getProgram() override { return m_state.GetProgram(); }
    void setProgramName(char* name) override { m_state.AssignProgramName(name); }
    void getProgramName(char* name) override { m_state.GetProgramName(name); }
    bool getProgramNameIndexed(int32_t category, int32_t index, char* text) override;
    int32_t getChunk(void** data, bool isPreset) override { return m_state.GetChunk(data, isPreset); }
    int32_t setChunk(void* data, int32_t byteSize, bool isPreset) override;

    // Identity and capabilities.
    bool getEffectName(char* name) override;
    bool getProductString(char* text) override;
    bool getVendorString(char* text) override;
    int32_t getVendorVersion() override { return 1000; }
    int32_t canDo(char* text) override;
    int32_t getGetTailSize() override;
    virtual const char* GetClassID() const { return CLASS_ID; }

    /** The instance state document (CInstanceState::Read says what a read from the plug-in side does). */
    bool Write(IOutputArchive& archive) const override { return m_state.Write(archive); }
    bool Read(IInputArchive& archive) override { return m_state.Read(archive); }

    /** Installs the editor adapter (owned: deleted with the effect) and sets the has-editor flag. */
    void SetEditorAdapter(AEffEditor* adapter);
    IPluginContext& GetContext() { return m_context; }
    CUndoHistory& GetUndoHistory() { return m_undo; }
    CMIDIMappingSet& GetMIDIMappings() { return m_midiMappings; }
    /** The host parameters: their values, both ways, and their bindings. */
    CHostParamTable& GetParams() { return m_params; }
    /** Samples between two output polls (fixed at construction from 44100 Hz). */
    int32_t GetPollPeriod() const { return m_poller.GetPeriod(); }

private:
    /** While suspended, hands the inputs to the product at once and refreshes outputs and curves. */
    void ApplyInputsIfSuspended() override;
    /**
     * Sets the initial delay to the product's latency; when that changes
     * while the effect runs, tells the host (ioChanged) so it reads it again.
     */
    void ReportLatency();
    /**
     * Host GUI thread, as the editor opens (true) and closes: while it is open the host's idle calls
     * deliver the marked changes, and the worker's delivery timer is taken off so that the audio thread's
     * marks do not wake the worker; at the close the timer returns and delivers at once.
     */
    void SetIdleDelivers(bool idleDelivers);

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
    /** The inputs handed over while suspended (host GUI thread, under m_lock). */
    CValueVector m_handoverInputs;
    CValueVector m_setupValues;
    const IConstValueArray* m_setupSource = nullptr;
    IDSPModule* m_product;
    CBlockRunner m_runner;
    CCurveEntryArray m_curveEntries;
    COutputPoller m_poller;
    CPluginContext m_context;
    std::unique_ptr<IModelLoader> m_modelLoader;
    std::unique_ptr<IModuleInfo> m_productInfo;
    CCriticalSection m_lock;
    /** Written under m_lock; read without it first, so a running effect's audio thread never waits. */
    std::atomic<bool> m_running{false};
    CMIDIMappingSet m_midiMappings;
    std::unique_ptr<AEffEditor> m_editorAdapter;
    CUndoHistory m_undo;
    CInstanceState m_state;
    /** The history as the editor reaches it: under the program lock, like the host's program calls. */
    CLockedUndoHistory m_lockedUndo{m_undo, m_state.GetProgramLock()};
    /** The process's worker, which delivers the marked changes, at most every kDeliveryPeriodMs. */
    static constexpr int32_t kDeliveryPeriodMs = 20;
    CWorkerThreadHolder m_worker;
    IListener* m_deliveryTimer = nullptr;
    /** The editor is open: the idle calls deliver, the worker does not (SetIdleDelivers). */
    std::atomic<bool> m_idleDelivers{false};
};
