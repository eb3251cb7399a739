#include "generations/older/gui/CPluginEditor.h"

#include "core/CFilePath.h"
#include "core/CObjectRegistry.h"
#include "core/IInputArchive.h"
#include "core/IOutputArchive.h"
#include "core/IProductPaths.h"
#include "core/SerializationHelpers.h"
#include "core/TListReader.h"
#include "core/TListWriter.h"
#include "generations/older/gui/OlderSkinLanguage.h"
#include "generations/older/gui/detail/AppendToFile.h"
#include "gui/draw/CGUIResources.h"
#include "gui/editor/CPluginGUI.h"
#include "gui/skin/CSkinParser.h"
#include "gui/skin/LoadSkinFile.h"
#include "params/CGUIState.h"
#include "params/IParam.h"
#include "params/IParamInfo.h"
#include "platform/WinUserModal.h"
#include "plugin/IHostParamBindingArray.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace older
{
namespace
{
std::unique_ptr<ISerializable> NewKeptValues()
{
    return std::make_unique<CGUIState>();
}

SEditorRules FrameRules(const SSkinLanguage& (*language)())
{
    SEditorRules rules;
    rules.greyGlobalSkinInUse = false;
    rules.language = language;
    rules.about.languageLabel = "\nSkinning Language Version: ";
    rules.about.engineVersion = false;
    rules.about.licenceNotice = false;
    return rules;
}

/** A value as the export writes it: six decimals and an "f", in the C locale whatever the process's. */
void AppendExportValue(std::string& row, float value, const IParamInfo* info)
{
    if (!std::isfinite(value))
    {
        // Never a "nan" or "inf" in the table: its column keeps the default.
        value = info != nullptr && std::isfinite(info->GetDefault()) ? info->GetDefault() : 0.0f;
    }
    char text[64];
    const std::to_chars_result written =
        std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed, 6);
    row.append(text, written.ptr);
    row += 'f';
}
} // namespace

const CPluginEditor::SRules& EditorRules()
{
    static const CPluginEditor::SRules s_rules = []
    {
        CPluginEditor::SRules rules;
        rules.language = &GetSkinLanguage;
        rules.languageVersion = kLanguageVersion;
        return rules;
    }();
    return s_rules;
}

CPluginEditor::CPluginEditor() : CPluginEditor(EditorRules()) {}

CPluginEditor::CPluginEditor(const SRules& rules)
    : ::CPluginEditor(&NewKeptValues, FrameRules(rules.language)), m_rules(rules)
{
    // A curve widget whose curve is not found draws over axes of its own.
    CCurveInfo& fallback = m_editorModel.GetFallbackCurveObject().GetCurveInfo();
    for (IModifiableParamInfo* axis : {&fallback.GetXAxis(), &fallback.GetYAxis()})
    {
        axis->SetMin(-5.0f);
        axis->SetMax(10.0f);
    }
    CSkinWindow::SetLanguageVersion(m_rules.languageVersion);
    SMenuEntry exportEntry("Export", [this] { ExportParameterValues(); });
    exportEntry.shown = [this] { return m_presetsExport; };
    m_commands.Add(EMenuPlace::End, std::move(exportEntry));
}

CPluginEditor::~CPluginEditor()
{
    // The destroy handling keeps the persistent values through this class: the window goes while it still is
    // one.
    Destroy();
    EndBuildRestore();
}

IPluginGUI* CPluginEditor::CreatePluginGUI()
{
    return CPluginGUI::CreateWith<CPluginEditor>();
}

void CPluginEditor::SetLanguageVersion(const char*)
{
    CSkinWindow::SetLanguageVersion(m_rules.languageVersion);
}

bool CPluginEditor::LoadSkin(const char* path)
{
    m_presetsExport = false;
    // Open from before the plug-in's values are registered until the kept values are back (ApplySkinState):
    // the inputs, which the plug-in's state holds, and the kept values come out of the build as they were.
    EndBuildRestore();
    m_editorModel.BeginRestore();
    m_buildRestore = true;
    // The pictures are decoded for this build alone; the widgets keep their shares of them.
    CGUIResources pictures;
    SSkinLoadOptions options;
    options.language = &m_rules.language();
    options.publication.descriptions = false;
    options.publication.pauseSwitches = m_rules.pauseSwitches;
    options.publication.curveRefreshMs = kRefreshMs;
    options.afterParse = [this](CSkinParser& parser) {
        AdoptPersistentParams(parser.GetRegistry(), parser.GetBuilder().GetModelBuilder().GetPersistentIds());
    };
    const bool parsed = LoadSkinFile(&pictures, {}, path, this, &m_context, &GetMessageLog(), {},
                                     &m_modelChangeCallback, m_gestures.GetStateListener(), options);
    // Any error line rejects the skin: the fall-back chain goes on.
    const bool loaded = parsed && GetMessageLog().Count(0) == 0;
    if (!loaded)
    {
        EndBuildRestore();
    }
    return loaded;
}

void CPluginEditor::AdoptPersistentParams(CObjectRegistry& parsed, const char* ids)
{
    const char* next = ids != nullptr ? ids : "";
    while (*next != '\0')
    {
        const char* end = std::strchr(next, ';');
        const std::string id = end != nullptr ? std::string(next, end) : std::string(next);
        next = end != nullptr ? end + 1 : next + id.size();
        bool owned = false;
        IDynamicObject* entry = id.empty() ? nullptr : parsed.Detach(id.c_str(), owned);
        if (entry != nullptr)
        {
            // Its changes are followed, so the record the host reads keeps up with them.
            m_editorModel.Register(id.c_str(), entry, true, false, true, owned);
        }
    }
}

void CPluginEditor::CaptureSkinState(ISerializable& values)
{
    auto& state = static_cast<CGUIState&>(values);
    m_editorModel.CollectGUIState(state);
    if (!m_rules.keepsFunctions)
    {
        DeleteListItems(state.curves);
        DeleteListItems(state.surfaces);
    }
}

void CPluginEditor::ApplySkinState(const ISerializable& values)
{
    // A skin just built gives the values back inside its build's restore; a record read while the skin stands
    // opens one of its own.
    if (!m_buildRestore)
    {
        m_editorModel.BeginRestore();
        m_buildRestore = true;
    }
    m_editorModel.ApplyGUIState(static_cast<const CGUIState&>(values), CEditorModel::EParamWrites::Gestures);
    EndBuildRestore();
}

void CPluginEditor::EndBuildRestore()
{
    if (m_buildRestore)
    {
        m_buildRestore = false;
        m_editorModel.EndRestore();
    }
}

bool CPluginEditor::WriteRecordState(IOutputArchive& archive, const ISerializable& values) const
{
    const auto& state = static_cast<const CGUIState&>(values);
    bool result = archive.WriteObject("paramStates", TListWriter<CParamState>(state.params, "param"));
    if (m_rules.keepsFunctions)
    {
        result =
            archive.WriteObject("curveStates", TListWriter<CCurveState>(state.curves, "curve")) && result;
    }
    return result;
}

bool CPluginEditor::ReadRecordState(IInputArchive& archive, int32_t, ISerializable& values) const
{
    // A record comes from outside: an entry that does not read is left out, the others are kept.
    auto& state = static_cast<CGUIState&>(values);
    TListReader<CParamState> params(state.params, "param", EListItemFailure::IsSkipped);
    bool read = archive.ReadObject("paramStates", params);
    if (m_rules.keepsFunctions)
    {
        TListReader<CCurveState> curves(state.curves, "curve", EListItemFailure::IsSkipped);
        read = archive.ReadObject("curveStates", curves) || read;
    }
    return read;
}

std::string CPluginEditor::GetExportPath(const IPluginContext& context)
{
    const IProductPaths* paths = context.GetProductPaths();
    const char* preferences = paths != nullptr ? paths->GetGlobalPrefsPath() : nullptr;
    if (preferences == nullptr || preferences[0] == '\0')
    {
        return std::string();
    }
    return std::string(CFilePath::GetFolder(preferences).GetText()) + kExportFileName;
}

void CPluginEditor::ExportParameterValues()
{
    std::string row = ",\n{";
    IHostParamBindingArray* inputs = m_context.GetHostInputBindings();
    for (int32_t i = 1; inputs != nullptr && i < inputs->GetCount(); ++i)
    {
        const IParam* input = inputs->GetAt(i);
        if (i > 1)
        {
            row += ',';
        }
        AppendExportValue(row, input != nullptr ? input->GetValue() : 0.0f,
                          input != nullptr ? input->GetInfo() : nullptr);
    }
    row += '}';
    const std::string path = GetExportPath(m_context);
    if (!AppendToFile(path, row))
    {
        const std::string text =
            path.empty() ? std::string("Could not export the parameter values: there is no per-user folder.")
                         : "Could not export the parameter values to '" + path + "'.";
        ShowMessage(this, text.c_str(), "Error", MB_ICONERROR);
    }
}
} // namespace older
