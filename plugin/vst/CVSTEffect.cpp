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

int32_t ProgramCountOf(const IDSPModule& product)
{
    return std::max(product.GetPresets().GetProgramCount() + 1, 16);
}

int32_t ParameterCountOf(const IDSPModule& product)
{
    return 1 + product.GetInputParameters().GetCount() + product.GetOutputParameters().GetCount();
}
} // namespace

CVSTEffect::CVSTEffect(IDSPModule* product, audioMasterCallback host, const IConstValueArray* setupValues,
                       double pollingRate, IPluginGUI* gui, const IModuleInfo* productInfo,
                       const SLibraryServices& services)
    : AudioEffectX(host, ProgramCountOf(*product), ParameterCountOf(*product)), m_services(services),
      m_profile(services.profile ? services.profile : &GenerationProfiles::Current),
      m_params(*this, *this, *m_profile, product->GetInputParameters(), product->GetOutputParameters()),
      m_outputReporter(m_params.GetOutputCount()), m_blockInputs(m_params.GetInputCount()),
      m_appliedInputs(m_params.GetInputCount()), m_inputStep(m_params.GetInputCount()),
      m_handoverInputs(m_params.GetInputCount()), m_setupValues(setupValues),
      m_paramSources(2, m_params.GetInputCount()), m_bank(*m_profile, ProgramCountOf(*product)),
      m_product(product), m_crossfader(&m_crossfadeWork),
      m_curveEntries(product->GetOutputCurves(), product->GetCurveFunctions()),
      m_modelLoader(services.createModelLoader()),
      m_midiMappings(m_params.GetHostInputList().GetCount(), m_params.GetOutputCount()),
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
    for (int32_t k = 0; k < m_params.GetInputCount(); ++k)
        m_params.SetCurrentInput(k, m_product->GetInputParameters().GetAt(k)->GetDefault());

    // Polling is counted in samples of the construction rate, whatever rate the host runs at later.
    m_pollPeriod = pollingRate > 0.0 ? static_cast<int32_t>(getSampleRate() / pollingRate) : 0;
    m_sampleCounter = m_pollPeriod;

    if (productInfo)
        m_productInfo.reset(new CModuleInfo(*productInfo));

    m_context.productInfo = m_productInfo.get();
    m_context.pins = &pins;
    m_context.hostInputBindings = &m_params.GetInputBindings();
    m_context.hostOutputBindings = &m_params.GetOutputBindings();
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
        m_services.globalSettings->InitializeOnce(m_params.GetHostInputList(), m_params.GetOutputList());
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
    m_params.CopyInputsTo(m_blockInputs);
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
    m_params.CopyInputsTo(m_handoverInputs);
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
    m_params.GetInputBindings().DeliverValueChanges();
    m_params.GetOutputBindings().DeliverValueChanges();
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

void CVSTEffect::ApplyInputsIfSuspended()
{
    // MIDI input automates parameters on the audio thread: while running, the audio thread picks
    // the inputs up itself, so the lock is not taken there.
    if (m_running.load(std::memory_order_acquire))
        return;
    CScopedLock lock(m_lock);
    if (m_running.load(std::memory_order_relaxed))
        return;
    m_params.CopyInputsTo(m_handoverInputs);
    m_product->SetParameters(m_handoverInputs);
    m_product->UpdateOutputs();
    const IConstValueArray& outputs = m_product->GetOutputValues();
    for (int32_t j = 0; j < m_params.GetOutputCount(); ++j)
    {
        m_params.SetCurrentOutput(j, outputs.GetValue(j));
        m_params.GetOutputBindings().GetBinding(j)->NotifyValueChanged();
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
        for (int32_t j = 0; j < m_params.GetOutputCount(); ++j)
        {
            const float value = outputs.GetValue(j);
            m_outputReporter.Remember(j, value);
            m_params.SetCurrentOutput(j, value);
            m_params.GetOutputBindings().GetBinding(j)->NotifyValueChanged();
        }
    }
    else if (!m_params.IsBypassed())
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
    m_params.SetCurrentOutput(index, value);
    // The module's own value stays the current one (the display shows it), even where it leaves the
    // declared range that the host's 0..1 is limited to. The listeners hear of it at the next delivery.
    m_params.GetOutputBindings().GetBinding(index)->MarkValueChanged();
    m_params.Announce(m_params.GetHostInputList().GetCount() + index);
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
