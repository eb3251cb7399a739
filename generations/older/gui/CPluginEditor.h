#pragma once

#include "gui/editor/CPluginEditor.h"

#include <cstdint>
#include <string>

class CObjectRegistry;
class IPluginGUI;
struct SSkinLanguage;

namespace older
{
/**
 * The editor of the older generation: no model layer, no undo, no preset
 * files and no named actions. Its skins (language 1.2.4) hold their model
 * objects themselves; the plug-in's inputs, outputs and curves reach them
 * through mirrors that one timer refreshes every 50 ms on the GUI thread,
 * with no descriptions published. The skin's persistent parameters
 * (PERSISTENT_PARAMS) are kept across skin changes and in the editor record
 * (version 1, "paramStates" beside "useDefault" and "skinFile"). The menu
 * offers "Export" when the skin asks for it; the About box ends with the
 * skinning language's version.
 *
 * Each skin is built inside one restore of the editor model, from the
 * registration of the plug-in's values to the return of the kept values, so
 * that no link of the skin writes over an input or a kept value meanwhile.
 * GUI thread, as CPluginEditor.
 */
class CPluginEditor : public ::CPluginEditor
{
public:
    /** The export file's name, in the per-user folder beside the global preferences. */
    static constexpr const char* kExportFileName = "TvaPreset.txt";
    /** How often the mirrors of the plug-in's values refresh, in ms. */
    static constexpr int32_t kRefreshMs = 50;

    CPluginEditor();
    ~CPluginEditor() override;

    /** A factory for SDeliverable::createGUI: a GUI object with this editor; null when out of memory. */
    static IPluginGUI* CreatePluginGUI();

    /**
     * "Export", a developer's command: appends ",\n{", the plug-in's input
     * values from the second on, each with six decimals and an "f" and
     * separated by ",", then "}" to the export file (so each use adds one row
     * of a preset table). A file that cannot be written is told in a message
     * box.
     */
    void ExportParameterValues();
    /** The export file of a context: beside its global preferences; "" without a per-user folder. */
    static std::string GetExportPath(const IPluginContext& context);

    // ISkinWindow
    void SetPresetsExport(bool show) override { m_presetsExport = show; }
    /** The generation's own version, whatever a skin says. */
    void SetLanguageVersion(const char* text) override;

    /** The rules of an earlier generation's editor, where the early-2007 generation's differs; filled by
     * name. */
    struct SRules
    {
        const SSkinLanguage& (*language)() = nullptr;
        const char* languageVersion = "";
        /** The ".paused" switches of the published inputs, outputs and curves. */
        bool pauseSwitches = false;
        /**
         * Persistent curves and surfaces are kept across skin changes too, and the record holds the
         * curves' functions ("curveStates"); otherwise only parameters are kept.
         */
        bool keepsFunctions = false;
    };

protected:
    explicit CPluginEditor(const SRules& rules);

    bool LoadSkin(const char* path) override;
    void CaptureSkinState(ISerializable& values) override;
    void ApplySkinState(const ISerializable& values) override;
    int32_t GetRecordVersion() const override { return 1; }
    bool WriteRecordState(IOutputArchive& archive, const ISerializable& values) const override;
    bool ReadRecordState(IInputArchive& archive, int32_t version, ISerializable& values) const override;
    void BindContext() override {}
    void UnbindContext() override {}

private:
    /**
     * Moves the entries of the ';'-separated ids out of the parse's registry into the editor model's,
     * whose objects the editor keeps; ids the parse did not register are skipped.
     */
    void AdoptPersistentParams(CObjectRegistry& parsed, const char* ids);
    /** Ends the restore a skin build opened, when one is open. */
    void EndBuildRestore();

    const SRules m_rules;
    bool m_presetsExport = false;
    /** A skin build's restore is open (from LoadSkin to the values' return in ApplySkinState). */
    bool m_buildRestore = false;
};
/** The older generation's editor rules. */
const CPluginEditor::SRules& EditorRules();
} // namespace older
