#pragma once

#include "core/CBoolProperty.h"
#include "core/CStringProperty.h"
#include "core/FileWriting.h"
#include "params/CMIDICCSettingList.h"

#include <memory>

class CTextString;
class IGlobalSettings;
class IPluginContext;

/**
 * What a settings dialog edits: copies of the mappings, the skin path and
 * the use-global switches, made from an instance or from the global
 * preferences, so that "Cancel", the close box or an editor closed
 * underneath the dialog leave everything as it was. "Ok" applies them.
 */
class CSettingsCopies
{
public:
    CSettingsCopies(const CSettingsCopies&) = delete;
    CSettingsCopies& operator=(const CSettingsCopies&) = delete;

    /**
     * The settings of the current preset: the instance's mappings, its two
     * use-global-mappings flags, and the editor's skin path and
     * use-global-skin flag. The context's mappings must be there.
     */
    static std::unique_ptr<CSettingsCopies> ForPreset(IPluginContext& context, const char* skinPath,
                                                      bool useGlobalSkin);
    /**
     * The global preferences: mapping lists sized to the host inputs and
     * outputs filled with the global defaults, and the global skin path.
     * The context's global preferences must be there.
     */
    static std::unique_ptr<CSettingsCopies> ForGlobal(IPluginContext& context);

    CMIDICCSettingList& GetInputs() { return m_inputs; }
    CMIDICCSettingList& GetOutputs() { return m_outputs; }
    CStringProperty& GetSkinPath() { return m_skinPath; }
    /** Null in the global form. */
    CBoolProperty* GetUseGlobalInputs() { return m_useGlobalInputs.get(); }
    CBoolProperty* GetUseGlobalOutputs() { return m_useGlobalOutputs.get(); }
    CBoolProperty* GetUseGlobalSkin() { return m_useGlobalSkin.get(); }

    /**
     * "Ok" in the preset form: each mapping list (or, with its use-global
     * switch on, the global defaults) goes into the instance's mappings, which
     * publish themselves to the audio thread; the two flags are stored. Gives
     * the skin the editor is to show (the global skin while the preset uses
     * it) and whether it uses the global skin.
     */
    void ApplyToPreset(IPluginContext& context, CTextString& skinPath, bool& useGlobalSkin) const;
    /**
     * "Ok" in the global form: the lists become the global default mappings,
     * the path the global skin, and global.pref is written. False when the
     * file could not be written; `saved`, when given, says why (as
     * IGlobalSettings::Save).
     */
    bool ApplyToGlobal(IPluginContext& context, SFileWriteResult* saved = nullptr) const;

private:
    CSettingsCopies(int32_t inputs, int32_t outputs) : m_inputs(inputs), m_outputs(outputs) {}

    CMIDICCSettingList m_inputs;
    CMIDICCSettingList m_outputs;
    CStringProperty m_skinPath;
    std::unique_ptr<CBoolProperty> m_useGlobalInputs;
    std::unique_ptr<CBoolProperty> m_useGlobalOutputs;
    std::unique_ptr<CBoolProperty> m_useGlobalSkin;
};
