// Construction, lifecycle, host parameters and output polling of the effect.

#include "plugin/vst/CVSTEffect.h"

#include "core/CProductPaths.h"
#include "core/CScopedLock.h"
#include "core/CTaskThread.h"
#include "core/TMemberCallback.h"
#include "params/CParamInfo.h"
#include "params/IChangeFlagList.h"
#include "params/ICurveFunctionList.h"
#include "params/IParamFunction.h"
#include "params/IParamInfo.h"
#include "plugin/CGlobalSettings.h"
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
/** The bypass blend lasts 10 ms (this is 0.01 as a 32-bit float). */
constexpr float kBypassRampSeconds = 0.01f;

const CParamInfo& BypassDescription()
{
    static const CParamInfo description("Bypass", ParamTypeBoolean, 0.0f, 1.0f, 0.0f);
    return description;
}

int32_t ProgramCountOf(const IDSPModule& product)
{
    return std::max(product.GetPresets().GetProgramCount() + 1, 16);
}

int32_t ParameterCountOf(const IDSPModule& product)
{
    return 1 + product.GetInputParameters().GetCount() + product.GetOutputParameters().GetCount();
}

/** `value` clamped into 0..1; `fallback` for NaN. */
float ClampHostValue(float value, float fallback)
{
    if (std::isnan(value))
        return fallback;
    return std::min(std::max(value, 0.0f), 1.0f);
}

std::unique_ptr<std::atomic<float>[]> MakeAtomicValues(int32_t count)
{
    std::unique_ptr<std::atomic<float>[]> values(new std::atomic<float>[static_cast<size_t>(count)]);
    for (int32_t i = 0; i < count; ++i)
        values[i].store(0.0f, std::memory_order_relaxed);
    return values;
}
} // namespace

CVSTEffect::CVSTEffect(IDSPModule* product, audioMasterCallback host, const IConstValueArray* setupValues,
                       double pollingRate, IPluginGUI* gui, const IModuleInfo* productInfo,
                       const SLibraryServices& services)
    : AudioEffectX(host, ProgramCountOf(*product), ParameterCountOf(*product)), m_services(services),
      m_profile(services.profile ? services.profile : &GenerationProfiles::Current),
      m_inputCount(product->GetInputParameters().GetCount()),
      m_outputCount(product->GetOutputParameters().GetCount()), m_hostInputs(MakeAtomicValues(m_inputCount)),
      m_currentInputs(MakeAtomicValues(m_inputCount)), m_hostOutputs(MakeAtomicValues(m_outputCount)),
      m_currentOutputs(MakeAtomicValues(m_outputCount)), m_outputReporter(m_outputCount),
      m_blockInputs(m_inputCount), m_appliedInputs(m_inputCount), m_inputStep(m_inputCount),
      m_handoverInputs(m_inputCount), m_setupValues(setupValues), m_paramSources(2, m_inputCount),
      m_bank(*m_profile, ProgramCountOf(*product)), m_product(product), m_crossfader(&m_crossfadeWork),
      m_bypassList(1, &BypassDescription()), m_hostInputList(m_bypassList, product->GetInputParameters()),
      m_outputList(product->GetOutputParameters()), m_hostValues(*m_profile, m_hostInputList, m_outputList),
      m_hostInputBindings(m_hostInputList, this, 0),
      m_hostOutputBindings(m_outputList, this, m_hostInputList.GetCount()),
      m_curveEntries(product->GetOutputCurves(), product->GetCurveFunctions()),
      m_modelLoader(services.createModelLoader()), m_midiMappings(m_hostInputList.GetCount(), m_outputCount),
      m_gui(gui), m_undo(this, kUndoLimit)
{
    programsAreChunks();

    // One MIDI record per output value, referenced from a block the host reads.

    const IPinsInfo& pins = m_product->GetPins();
    m_audioInputs = pins.GetInputCount();
    m_audioOutputs = pins.GetOutputCount();
    if (m_audioInputs == 0)
        m_audioInputs = m_audioOutputs;
    if (m_audioOutputs == 0)
        m_audioOutputs = m_audioInputs;
    if (m_audioInputs == 0 && m_audioOutputs == 0)
        m_audioInputs = m_audioOutputs = 2;
    setNumInputs(m_audioInputs);
    setNumOutputs(m_audioOutputs);
    m_pinInputs = std::min(pins.GetInputCount(), m_audioInputs);
    m_pinOutputs = std::min(pins.GetOutputCount(), m_audioOutputs);
    m_passesThrough = pins.GetOutputCount() == 0;
    canMono();
    canProcessReplacing();
    m_inputViews.resize(static_cast<size_t>(pins.GetInputCount()));
    m_outputViews.resize(static_cast<size_t>(pins.GetOutputCount()));
    m_sliceInputs.resize(static_cast<size_t>(m_audioInputs));
    m_sliceOutputs.resize(static_cast<size_t>(m_audioOutputs));

    if (setupValues)
        m_setupSource = &m_setupValues;
    m_product->Initialize(kConstructionSampleRate, m_setupSource, true);
    PrepareBlockSize(blockSize);
    setInitialDelay(m_product->GetLatency());
    for (int32_t k = 0; k < m_inputCount; ++k)
        SetCurrentInput(k, m_product->GetInputParameters().GetAt(k)->GetDefault());

    // Polling is counted in samples of the construction rate, whatever rate the host runs at later.
    m_pollPeriod = pollingRate > 0.0 ? static_cast<int32_t>(getSampleRate() / pollingRate) : 0;
    m_sampleCounter = m_pollPeriod;

    if (productInfo)
        m_productInfo.reset(new CModuleInfo(*productInfo));

    m_context.productInfo = m_productInfo.get();
    m_context.pins = &pins;
    m_context.hostInputBindings = &m_hostInputBindings;
    m_context.hostOutputBindings = &m_hostOutputBindings;
    m_context.curveEntries = &m_curveEntries;
    m_context.modelLoader = m_modelLoader.get();
    m_context.effectState = this;
    m_context.undoHistory = m_profile->undo ? &m_lockedUndo : nullptr;
    m_context.midiMappings = &m_midiMappings;
    m_context.globalSettings = m_services.globalSettings;
    m_context.midiInputDefaultFlag = &m_useInputDefaults;
    m_context.midiOutputDefaultFlag = &m_useOutputDefaults;
    m_context.productPaths = m_services.paths;

    m_modelLoader->SetContext(&m_context);
    m_modelLoader->LoadSharedModel();
    m_modelLoader->LoadModel();

    if (m_services.globalSettings)
    {
        // The first instance of the library sizes the defaults and reads global.pref; the others wait
        // until that is done and then copy them.
        m_services.globalSettings->InitializeOnce(m_hostInputList, m_outputList);
        m_services.globalSettings->CopyInputCCDefaultsTo(m_midiMappings.GetInputMappings());
        m_services.globalSettings->CopyOutputCCDefaultsTo(m_midiMappings.GetOutputMappings());
    }

    LoadOrBuildBank();
    PollOutputs(false, ECurvePublishMode::Wait);

    // Registered last: a construction that fails before this point leaves no listener behind.
    if (m_services.globalSettings)
    {
        m_inputDefaultsHook =
            BindMemberCallback(this, m_services.globalSettings->GetInputCCDefaultsNotifier(),
                               &CVSTEffect::OnInputCCDefaultsChanged);
        m_outputDefaultsHook =
            BindMemberCallback(this, m_services.globalSettings->GetOutputCCDefaultsNotifier(),
                               &CVSTEffect::OnOutputCCDefaultsChanged);
    }
    // Hosts send idle calls only while the editor is open (if at all): the worker delivers the marked
    // changes too, so the model layer hears of them with the editor closed. It runs only when a change was
    // marked, so an instance whose values stand still costs its worker nothing.
    m_deliveryDemand.SetSource(m_worker.Get());
    m_hostInputBindings.SetDeliveryDemand(&m_deliveryDemand);
    m_hostOutputBindings.SetDeliveryDemand(&m_deliveryDemand);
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
    CopyInputsTo(m_blockInputs);
    m_product->SetParameters(m_blockInputs);

    m_crossfader.Restart(rate, kBypassRampSeconds);
    m_appliedInputs.CopyFrom(m_blockInputs);
    m_inputsChangedLastBlock = false;
    m_inputsSettled = false;

    // Work buffers grow to the host's block size here, not on the audio thread.
    PrepareBlockSize(blockSize);

    m_sampleCounter = m_pollPeriod;
    PollOutputs(true, ECurvePublishMode::Wait);
    m_sampleCounter = m_pollPeriod;
    // No audio runs yet: what the first poll found reaches the listeners now.
    DeliverNotifications();
}

void CVSTEffect::setSampleRate(float rate)
{
    if (!IsValidSampleRate(rate))
        return;
    AudioEffectX::setSampleRate(rate);
    CScopedLock lock(m_lock);
    if (m_running.load(std::memory_order_relaxed))
        return;
    m_product->Initialize(getSampleRate(), m_setupSource, false);
    CopyInputsTo(m_handoverInputs);
    m_product->SetParameters(m_handoverInputs);
    ReportLatency();
}

void CVSTEffect::ReportLatency()
{
    const int32_t latency = m_product->GetLatency();
    if (latency == getAeffect()->initialDelay)
        return;
    setInitialDelay(latency);
    if (m_running.load(std::memory_order_acquire))
        callHost(audioMasterIOChanged);
}

void CVSTEffect::DeliverNotifications()
{
    // Whichever thread delivers answers what was requested so far; a mark from now on asks again.
    m_deliveryDemand.Take();
    m_hostInputBindings.DeliverValueChanges();
    m_hostOutputBindings.DeliverValueChanges();
    m_curveEntries.DeliverChanges();
    m_midiMappings.GetLastEventSetter().DeliverChange();
}

intptr_t CVSTEffect::dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    // The editor's idle work then sees the outputs and curves of the blocks since the last idle call.
    if (opcode == effEditIdle || opcode == effIdle)
        DeliverNotifications();
    return AudioEffectX::dispatcher(opcode, index, value, ptr, opt);
}

// Host parameters ----------------------------------------------------------

void CVSTEffect::SetCurrentInput(int32_t k, float value)
{
    m_currentInputs[k].store(value, std::memory_order_relaxed);
    m_inputWrites.fetch_add(1, std::memory_order_release);
    NormalizeInput(k);
}

void CVSTEffect::NormalizeInput(int32_t k)
{
    m_hostInputs[k].store(m_hostValues.ToHost(k + 1, m_currentInputs[k].load(std::memory_order_relaxed)),
                          std::memory_order_relaxed);
}

void CVSTEffect::DenormalizeInput(int32_t k)
{
    m_currentInputs[k].store(m_hostValues.FromHost(k + 1, m_hostInputs[k].load(std::memory_order_relaxed)),
                             std::memory_order_relaxed);
    m_inputWrites.fetch_add(1, std::memory_order_release);
}

void CVSTEffect::NormalizeOutput(int32_t j)
{
    const int32_t index = m_hostValues.GetInputCount() + j;
    // A module's own value may leave its declared range (the analyzer's
    // frequencies and transformed pitches do); the host sees 0..1 only.
    const float normalized = m_hostValues.ToHost(index, m_currentOutputs[j].load(std::memory_order_relaxed));
    const float limited = std::isnan(normalized) ? 0.0f : std::min(std::max(normalized, 0.0f), 1.0f);
    m_hostOutputs[j].store(limited, std::memory_order_relaxed);
}

void CVSTEffect::DenormalizeOutput(int32_t j)
{
    const int32_t index = m_hostValues.GetInputCount() + j;
    m_currentOutputs[j].store(m_hostValues.FromHost(index, m_hostOutputs[j].load(std::memory_order_relaxed)),
                              std::memory_order_relaxed);
}

void CVSTEffect::CopyInputsTo(CValueVector& values) const
{
    float* data = values.GetData();
    for (int32_t k = 0; k < m_inputCount; ++k)
        data[k] = m_currentInputs[k].load(std::memory_order_relaxed);
}

void CVSTEffect::setParameter(int32_t index, float value)
{
    const int32_t nIn = m_hostInputList.GetCount();
    if (index < 0 || index >= nIn + m_outputCount)
        return;
    // Host values are outside input: a NaN keeps the current value and the rest is clamped into 0..1,
    // so nothing non-finite reaches a display, a state document, a ramp or the product.
    value = ClampHostValue(value, getParameter(index));
    // Hosts automate from the audio thread too, and MIDI input arrives there: changes are only marked
    // here, and the listeners run when DeliverNotifications hands them on.
    if (index == 0)
    {
        m_bypass.store(value > 0.5f, std::memory_order_relaxed);
        m_hostInputBindings.GetBinding(0)->MarkValueChanged();
    }
    else if (index < nIn)
    {
        const int32_t k = index - 1;
        const IParamInfo& info = *m_hostInputList.GetAt(index);
        // A parameter with an empty range has one value, which the host sees as 0.
        m_hostInputs[k].store(info.GetMin() == info.GetMax() ? 0.0f : value, std::memory_order_relaxed);
        DenormalizeInput(k);
        m_hostInputBindings.GetBinding(index)->MarkValueChanged();
        ApplyInputsIfSuspended();
    }
    else
    {
        const int32_t j = index - nIn;
        m_hostOutputs[j].store(value, std::memory_order_relaxed);
        DenormalizeOutput(j);
        m_hostOutputBindings.GetBinding(j)->MarkValueChanged();
    }
}

float CVSTEffect::getParameter(int32_t index)
{
    const int32_t nIn = m_hostInputList.GetCount();
    if (index < 0 || index >= nIn + m_outputCount)
        return 0.0f;
    if (index == 0)
        return IsBypassed() ? 1.0f : 0.0f;
    const float value = index < nIn ? m_hostInputs[index - 1].load(std::memory_order_relaxed)
                                    : m_hostOutputs[index - nIn].load(std::memory_order_relaxed);
    return ClampHostValue(value, 0.0f);
}

void CVSTEffect::setParameterAutomated(int32_t index, float value)
{
    // The host records the value the effect took, not the one it was offered.
    setParameter(index, value);
    AnnounceToHost(index);
}

void CVSTEffect::AnnounceToHost(int32_t index)
{
    callHost(audioMasterAutomate, index, 0, nullptr, getParameter(index));
}

void CVSTEffect::getParameterName(int32_t index, char* text)
{
    m_hostValues.GetName(index, text);
}

void CVSTEffect::getParameterLabel(int32_t index, char* text)
{
    m_hostValues.GetLabel(index, text);
}

void CVSTEffect::getParameterDisplay(int32_t index, char* text)
{
    const int32_t nIn = m_hostInputList.GetCount();
    float value = 0.0f;
    if (index > 0 && index < nIn)
        value = m_currentInputs[index - 1].load(std::memory_order_relaxed);
    else if (index >= nIn && index < nIn + m_outputCount)
        value = m_currentOutputs[index - nIn].load(std::memory_order_relaxed);
    m_hostValues.GetDisplay(index, value, IsBypassed(), text);
}

void CVSTEffect::ApplyInputsIfSuspended()
{
    // MIDI input automates parameters on the audio thread: while running, the audio thread picks
    // the inputs up itself, so the lock is not taken there.
    if (m_running.load(std::memory_order_acquire))
        return;
    CScopedLock lock(m_lock);
    if (m_running.load(std::memory_order_relaxed))
        return;
    CopyInputsTo(m_handoverInputs);
    m_product->SetParameters(m_handoverInputs);
    m_product->UpdateOutputs();
    const IConstValueArray& outputs = m_product->GetOutputValues();
    for (int32_t j = 0; j < m_outputCount; ++j)
    {
        m_currentOutputs[j].store(outputs.GetValue(j), std::memory_order_relaxed);
        NormalizeOutput(j);
        m_hostOutputBindings.GetBinding(j)->NotifyValueChanged();
    }
    RefreshCurves(ECurvePublishMode::Wait);
}

void CVSTEffect::RefreshCurves(ECurvePublishMode mode)
{
    // Nothing reads the curves (no editor or model listens, nobody asked): they are neither computed nor
    // copied. What changed meanwhile stays with the product, which shows it at the first refresh that is
    // read.
    if (!m_curveEntries.IsWanted())
        return;
    m_product->UpdateCurves();
    m_curveEntries.PublishChanges(m_product->GetCurveChangeFlags(), m_product->GetCurveFunctions(), mode);
}

void CVSTEffect::PollOutputs(bool notify, ECurvePublishMode mode)
{
    if (m_sampleCounter < m_pollPeriod)
        return;
    m_sampleCounter = 0;
    m_product->UpdateOutputs();
    const IConstValueArray& outputs = m_product->GetOutputValues();
    if (!notify)
    {
        for (int32_t j = 0; j < m_outputCount; ++j)
        {
            const float value = outputs.GetValue(j);
            m_outputReporter.Remember(j, value);
            m_currentOutputs[j].store(value, std::memory_order_relaxed);
            NormalizeOutput(j);
            m_hostOutputBindings.GetBinding(j)->NotifyValueChanged();
        }
    }
    else if (!IsBypassed())
    {
        ReportOutputs(outputs);
    }
    RefreshCurves(mode);
}

void CVSTEffect::ReportOutputs(const IConstValueArray& outputs)
{
    m_outputReporter.Report(outputs, m_midiMappings.AcquireSnapshot(), *this);
}

void CVSTEffect::OnOutputChanged(int32_t index, float value)
{
    m_currentOutputs[index].store(value, std::memory_order_relaxed);
    NormalizeOutput(index);
    // The module's own value stays the current one (the display shows it), even where it leaves the
    // declared range that the host's 0..1 is limited to. The listeners hear of it at the next delivery.
    m_hostOutputBindings.GetBinding(index)->MarkValueChanged();
    callHost(audioMasterAutomate, m_hostInputList.GetCount() + index, 0, nullptr,
             m_hostOutputs[index].load(std::memory_order_relaxed));
}

void CVSTEffect::SendMidi(VstEvents* events)
{
    sendVstEventsToHost(events);
}

int32_t CVSTEffect::getGetTailSize()
{
    return m_product->GetTailSize();
}

int32_t CVSTEffect::canDo(char* text)
{
    if (!text)
        return 0;
    static const char* const kCanDo[] = {"sizeWindow",        "conformsToWindowRules", "sendVstEvents",
                                         "sendVstMidiEvent",  "receiveVstEvents",      "receiveVstMidiEvent",
                                         "receiveVstTimeInfo"};
    for (const char* can : kCanDo)
        if (std::strcmp(text, can) == 0)
            return 1;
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

void CVSTEffect::OnInputCCDefaultsChanged()
{
    if (!m_useInputDefaults.GetValue())
        return;
    m_services.globalSettings->CopyInputCCDefaultsTo(m_midiMappings.GetInputMappings());
}

void CVSTEffect::OnOutputCCDefaultsChanged()
{
    if (!m_useOutputDefaults.GetValue())
        return;
    m_services.globalSettings->CopyOutputCCDefaultsTo(m_midiMappings.GetOutputMappings());
}
