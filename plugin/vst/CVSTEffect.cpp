#include "plugin/vst/CVSTEffect.h"

#include "core/CProductPaths.h"
#include "core/CScopedLock.h"
#include "core/CTaskThread.h"
#include "core/TMemberCallback.h"
#include "params/IParamFunction.h"
#include "params/IParamInfo.h"
#include "plugin/CGlobalSettings.h"
#include "plugin/IMIDICCEvent.h"
#include "plugin/IPluginGUI.h"
#include "plugin/ParamRange.h"
#include "plugin/dsp/CModuleInfo.h"
#include "plugin/dsp/IDSPModule.h"
#include "plugin/dsp/IPinsInfo.h"
#include "plugin/dsp/IPresetList.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr double kConstructionSampleRate = 44100.0;

int32_t ProgramCountOf(const IDSPModule& product)
{
    return std::max(product.GetPresets().GetProgramCount() + 1, 16);
}

int32_t ParameterCountOf(const IDSPModule& product)
{
    return 1 + product.GetInputParameters().GetCount() + product.GetOutputParameters().GetCount();
}

/** One control change as a plain event, for publishing the last one received. */
class CControlChange : public IMIDICCEvent
{
public:
    int32_t channel = 0;
    int32_t number = 0;
    int32_t value = 0;
    int32_t GetChannel() const override { return channel; }
    int32_t GetNumber() const override { return number; }
    int32_t GetValue() const override { return value; }
    INotifier* GetChangeNotifier() override { return nullptr; }
};
/** Polling is counted in samples of the construction rate, whatever rate the host runs at later. */
int32_t PollPeriodOf(double pollingRate)
{
    return pollingRate > 0.0 ? static_cast<int32_t>(kConstructionSampleRate / pollingRate) : 0;
}
} // namespace

CVSTEffect::CVSTEffect(IDSPModule* product, audioMasterCallback host, const IConstValueArray* setupValues,
                       double pollingRate, IPluginGUI* gui, const IModuleInfo* productInfo,
                       const SLibraryServices& services)
    : AudioEffectX(host, ProgramCountOf(*product), ParameterCountOf(*product)), m_services(services),
      m_profile(services.profile ? services.profile : &GenerationProfiles::Current),
      m_params(*this, *this, *m_profile, product->GetInputParameters(), product->GetOutputParameters()),
      m_handoverInputs(m_params.GetInputCount()), m_setupValues(setupValues), m_product(product),
      m_runner(*product, m_params, m_poller, *m_profile),
      m_curveEntries(product->GetOutputCurves(), product->GetCurveFunctions()),
      m_poller(*product, m_params, m_curveEntries, m_midiMappings, *this, PollPeriodOf(pollingRate)),
      m_modelLoader(services.createModelLoader()),
      m_midiMappings(m_params.GetHostInputList().GetCount(), m_params.GetOutputCount()),
      m_undo(this, kUndoLimit),
      m_state(*this,
              CInstanceState::SParts{m_params, *this, m_midiMappings, *m_modelLoader, gui, m_undo,
                                     product->GetPresets()},
              *m_profile, m_services, ProgramCountOf(*product))
{
    programsAreChunks();
    setNumInputs(m_runner.GetAudioInputs());
    setNumOutputs(m_runner.GetAudioOutputs());
    canMono();
    canProcessReplacing();

    if (setupValues)
    {
        m_setupSource = &m_setupValues;
    }
    m_product->Initialize(kConstructionSampleRate, m_setupSource, true);
    m_runner.PrepareBlockSize(blockSize);
    setInitialDelay(m_product->GetLatency());
    for (int32_t k = 0; k < m_params.GetInputCount(); ++k)
    {
        m_params.SetCurrentInput(k, m_product->GetInputParameters().GetAt(k)->GetDefault());
    }

    if (productInfo)
    {
        m_productInfo.reset(new CModuleInfo(*productInfo));
    }

    m_context.productInfo = m_productInfo.get();
    m_context.pins = &m_product->GetPins();
    m_context.hostInputBindings = &m_params.GetInputBindings();
    m_context.hostOutputBindings = &m_params.GetOutputBindings();
    m_context.curveEntries = &m_curveEntries;
    m_context.modelLoader = m_modelLoader.get();
    m_context.effectState = this;
    m_context.undoHistory = m_profile->undo ? &m_lockedUndo : nullptr;
    m_context.midiMappings = &m_midiMappings;
    m_context.globalSettings = m_services.globalSettings;
    m_context.midiInputDefaultFlag = &m_state.GetInputDefaultsFlag();
    m_context.midiOutputDefaultFlag = &m_state.GetOutputDefaultsFlag();
    m_context.productPaths = m_services.paths;

    m_modelLoader->SetContext(&m_context);
    m_modelLoader->LoadSharedModel();
    m_modelLoader->LoadModel();

    if (m_services.globalSettings)
    {
        // The first instance of the library sizes the defaults and reads global.pref; the others wait
        // until that is done and then copy them.
        m_services.globalSettings->InitializeOnce(m_params.GetHostInputList(), m_params.GetOutputList());
        m_services.globalSettings->CopyInputCCDefaultsTo(m_midiMappings.GetInputMappings());
        m_services.globalSettings->CopyOutputCCDefaultsTo(m_midiMappings.GetOutputMappings());
    }

    cEffect.numPrograms = numPrograms = m_state.LoadOrBuildBank();
    m_poller.TakeInitialOutputs();

    // Registered last: a construction that fails before this point leaves no listener behind.
    if (m_services.globalSettings)
    {
        m_inputDefaultsHook =
            BindMemberCallback(&m_state, m_services.globalSettings->GetInputCCDefaultsNotifier(),
                               &CInstanceState::OnInputCCDefaultsChanged);
        m_outputDefaultsHook =
            BindMemberCallback(&m_state, m_services.globalSettings->GetOutputCCDefaultsNotifier(),
                               &CInstanceState::OnOutputCCDefaultsChanged);
    }
    // Hosts send idle calls only while the editor is open (if at all): with the editor closed the worker
    // delivers the marked changes, so the model layer hears of them. It runs only when a change was marked,
    // so an instance whose values stand still costs its worker nothing; while the editor is open the idle
    // calls deliver and the worker is left alone (SetIdleDelivers).
    m_deliveryDemand.SetSource(m_worker.Get());
    m_params.GetInputBindings().SetDeliveryDemand(&m_deliveryDemand);
    m_params.GetOutputBindings().SetDeliveryDemand(&m_deliveryDemand);
    m_curveEntries.SetDeliveryDemand(&m_deliveryDemand);
    m_midiMappings.GetLastEventSetter().SetDeliveryDemand(&m_deliveryDemand);
    m_deliveryTimer = SetMemberCallback(this, m_worker.Get(), kDeliveryPeriodMs, &m_deliveryDemand,
                                        &CVSTEffect::DeliverNotifications);
}

CVSTEffect::~CVSTEffect()
{
    // Waits for a delivery in progress: none runs once the members start to go.
    if (m_deliveryTimer != nullptr)
    {
        m_worker.Get()->RemoveTimer(m_deliveryTimer, true);
    }
    setEditor(nullptr);
    m_editorAdapter.reset();

    m_modelLoader->SetContext(nullptr);
    m_modelLoader->UnloadModel();
    m_modelLoader->UnloadSharedModel();

    delete m_product;
    m_product = nullptr;

    if (m_services.globalSettings)
    {
        m_services.globalSettings->GetInputCCDefaultsNotifier()->RemoveListener(m_inputDefaultsHook, true);
        m_services.globalSettings->GetOutputCCDefaultsNotifier()->RemoveListener(m_outputDefaultsHook, true);
    }
}

void CVSTEffect::SetEditorAdapter(AEffEditor* adapter)
{
    m_editorAdapter.reset(adapter);
    setEditor(adapter);
}

void CVSTEffect::suspend()
{
    CScopedLock lock(m_lock);
    m_running.store(false, std::memory_order_release);
}

void CVSTEffect::resume()
{
    // The last chunk stays as it was until the next getChunk: a host may still be reading it on another
    // thread while its audio thread restarts the processing.
    {
        CScopedLock lock(m_lock);
        m_running.store(true, std::memory_order_release);
    }
    wantEvents();

    const double rate = getSampleRate();
    m_product->Initialize(rate, m_setupSource, false);
    ReportLatency();
    m_runner.Restart(rate);
    // Work buffers grow to the host's block size here, not on the audio thread.
    m_runner.PrepareBlockSize(blockSize);

    m_poller.PollAndRestart();
    // No audio runs yet: what the first poll found reaches the listeners now.
    DeliverNotifications();
}

void CVSTEffect::setBlockSize(int32_t size)
{
    AudioEffectX::setBlockSize(size);
    // While running the audio thread owns the buffers: the new size is prepared at the next resume, and
    // larger blocks run in slices until then.
    CScopedLock lock(m_lock);
    if (!m_running.load(std::memory_order_relaxed))
    {
        m_runner.PrepareBlockSize(size);
    }
}

void CVSTEffect::setBlockSizeAndSampleRate(int32_t size, float rate)
{
    setSampleRate(rate);
    setBlockSize(size);
}

void CVSTEffect::setSampleRate(float rate)
{
    if (!IsValidSampleRate(rate))
    {
        return;
    }
    AudioEffectX::setSampleRate(rate);
    CScopedLock lock(m_lock);
    if (m_running.load(std::memory_order_relaxed))
    {
        return;
    }
    m_product->Initialize(getSampleRate(), m_setupSource, false);
    m_params.CopyInputsTo(m_handoverInputs);
    m_product->SetParameters(m_handoverInputs);
    ReportLatency();
}

void CVSTEffect::ReportLatency()
{
    const int32_t latency = m_product->GetLatency();
    if (latency == getAeffect()->initialDelay)
    {
        return;
    }
    setInitialDelay(latency);
    if (m_running.load(std::memory_order_acquire))
    {
        callHost(audioMasterIOChanged);
    }
}

void CVSTEffect::DeliverNotifications()
{
    // Whichever thread delivers answers what was requested so far; a mark from now on asks again. While the
    // idle calls deliver, the request stays up: a mark then finds it raised and does not wake the worker.
    if (!m_idleDelivers.load(std::memory_order_acquire))
    {
        m_deliveryDemand.Take();
    }
    m_params.GetInputBindings().DeliverValueChanges();
    m_params.GetOutputBindings().DeliverValueChanges();
    m_curveEntries.DeliverChanges();
    m_midiMappings.GetLastEventSetter().DeliverChange();
}

intptr_t CVSTEffect::dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    // The editor's idle work then sees the outputs and curves of the blocks since the last idle call.
    if (opcode == effEditIdle || opcode == effIdle)
    {
        // The model's mirrors of the values it hands on then ask the worker for their refreshes together.
        CTaskThread::CHeldWakes held(m_worker.Get());
        DeliverNotifications();
    }
    if (opcode == effEditClose)
    {
        SetIdleDelivers(false);
    }
    const intptr_t result = AudioEffectX::dispatcher(opcode, index, value, ptr, opt);
    if (opcode == effEditOpen && result != 0)
    {
        SetIdleDelivers(true);
    }
    return result;
}

void CVSTEffect::SetIdleDelivers(bool idleDelivers)
{
    if (idleDelivers == m_idleDelivers.load(std::memory_order_relaxed) || m_deliveryTimer == nullptr)
    {
        return;
    }
    CTaskThread* worker = m_worker.Get();
    if (idleDelivers)
    {
        // A delivery in progress ends before RemoveTimer returns. The request raised after it stays up (the
        // idle calls do not take it), so no mark from now on wakes the worker.
        m_idleDelivers.store(true, std::memory_order_release);
        worker->RemoveTimer(m_deliveryTimer, false);
        m_deliveryDemand.Request();
    }
    else
    {
        // The request still stands: the worker delivers at once what the blocks marked since the last idle
        // call, and from then on whenever a change is marked.
        m_idleDelivers.store(false, std::memory_order_release);
        worker->AddDemandTimer(kDeliveryPeriodMs, m_deliveryTimer, &m_deliveryDemand);
    }
}

// Host parameters ----------------------------------------------------------

void CVSTEffect::setParameter(int32_t index, float value)
{
    m_params.SetHostValue(index, value);
}

float CVSTEffect::getParameter(int32_t index)
{
    return m_params.GetHostValue(index);
}

void CVSTEffect::setParameterAutomated(int32_t index, float value)
{
    m_params.AutomateHostValue(index, value);
}

void CVSTEffect::getParameterName(int32_t index, char* text)
{
    m_params.GetMapping().GetName(index, text);
}

void CVSTEffect::getParameterLabel(int32_t index, char* text)
{
    m_params.GetMapping().GetLabel(index, text);
}

void CVSTEffect::getParameterDisplay(int32_t index, char* text)
{
    m_params.GetMapping().GetDisplay(index, m_params.GetUnitValue(index), m_params.IsBypassed(), text);
}

// Audio thread ----------------------------------------------------------------

void CVSTEffect::processReplacing(float** inputs, float** outputs, int32_t sampleFrames)
{
    if (!inputs || !outputs || sampleFrames < 0)
    {
        return;
    }
    m_runner.RunBlock(inputs, outputs, sampleFrames, CBlockRunner::ECall::Replacing);
}

void CVSTEffect::process(float** inputs, float** outputs, int32_t sampleFrames)
{
    if (!inputs || !outputs || sampleFrames <= 0)
    {
        return;
    }
    m_runner.RunBlock(inputs, outputs, sampleFrames, CBlockRunner::ECall::Accumulating);
}

void CVSTEffect::ApplyInputsIfSuspended()
{
    // MIDI input automates parameters on the audio thread: while running, the audio thread picks
    // the inputs up itself, so the lock is not taken there.
    if (m_running.load(std::memory_order_acquire))
    {
        return;
    }
    CScopedLock lock(m_lock);
    if (m_running.load(std::memory_order_relaxed))
    {
        return;
    }
    m_params.CopyInputsTo(m_handoverInputs);
    m_product->SetParameters(m_handoverInputs);
    m_poller.TakeOutputsNow();
}

int32_t CVSTEffect::getGetTailSize()
{
    return m_product->GetTailSize();
}

int32_t CVSTEffect::canDo(char* text)
{
    if (!text)
    {
        return 0;
    }
    static const char* const kCanDo[] = {"sizeWindow",        "conformsToWindowRules", "sendVstEvents",
                                         "sendVstMidiEvent",  "receiveVstEvents",      "receiveVstMidiEvent",
                                         "receiveVstTimeInfo"};
    for (const char* can : kCanDo)
    {
        if (std::strcmp(text, can) == 0)
        {
            return 1;
        }
    }
    return 0;
}

bool CVSTEffect::getEffectName(char* name)
{
    const bool product = m_productInfo && m_profile->effectName == SGenerationProfile::EEffectName::Product;
    const IModuleInfo& info = product ? *m_productInfo : m_product->GetDescription();
    CHostValueMapping::CopyHostText(name, info.GetTitle());
    return true;
}

bool CVSTEffect::getProductString(char* text)
{
    return getEffectName(text);
}

bool CVSTEffect::getVendorString(char* text)
{
    CHostValueMapping::CopyHostText(text, "Torvane Audio");
    return true;
}

int32_t CVSTEffect::processEvents(VstEvents* events)
{
    if (!events)
    {
        return 1;
    }
    const CMIDIMappingSnapshot& mappings = m_midiMappings.AcquireSnapshot();
    CControlChange last;
    bool sawControlChange = false;
    const int32_t eventCount = std::max(events->numEvents, 0);
    for (int32_t e = 0; e < eventCount; ++e)
    {
        const VstEvent* event = events->events[e];
        if (!event || event->type != kVstMidiType)
        {
            continue;
        }
        const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
        const auto status = static_cast<uint8_t>(midi->midiData[0]);
        if ((status & 0xF0) != 0xB0)
        {
            continue;
        }
        const int32_t channel = (status & 0x0F) + 1;
        const int32_t number = midi->midiData[1] & 0x7F;
        const int32_t value = midi->midiData[2] & 0x7F;

        for (int32_t i = 0; i < mappings.inputCount; ++i)
        {
            const CMIDIMappingRecord& mapping = mappings.inputs[i];
            if (!mapping.enabled || (mapping.channel != 0 && mapping.channel != channel) ||
                mapping.number != number)
            {
                continue;
            }
            // While bypassed only the Bypass mapping acts, so a controller can switch it off again.
            if (i != 0 && m_params.IsBypassed())
            {
                continue;
            }
            const float x = static_cast<float>(value) * (1.0f / 127.0f);
            const float f = mapping.response ? mapping.response->GetValue(x) : x;
            const float v = DenormalizeFromRange(f, mapping.min, mapping.max);
            const IParamInfo& info = *m_params.GetHostInputList().GetAt(i);
            // Clamped into 0..1 by setParameter; a NaN keeps the parameter's value.
            setParameterAutomated(i, NormalizeToRange(v, info.GetMin(), info.GetMax()));
        }
        last.channel = channel;
        last.number = number;
        last.value = value;
        sawControlChange = true;
    }
    callHost(audioMasterProcessEvents, 0, 0, events);
    if (sawControlChange)
    {
        m_midiMappings.GetLastEventSetter().AssignDeferred(last);
    }
    return 1;
}

// Programs and chunks --------------------------------------------------------

bool CVSTEffect::getProgramNameIndexed(int32_t, int32_t index, char* text)
{
    m_state.GetProgramNameIndexed(index, text);
    return true;
}

int32_t CVSTEffect::setChunk(void* data, int32_t byteSize, bool isPreset)
{
    return m_state.SetChunk(data, byteSize, isPreset);
}
