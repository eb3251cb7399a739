#pragma once

#include "core/IPointerArray.h"
#include "params/CParamMultiLink.h"
#include "params/TCallbackParam.h"

#include <cstdint>
#include <memory>
#include <vector>

class CBoolProperty;
class CMIDILearnLink;
class CParameter;
class IMIDICCEvent;
class IMIDICCSetting;
class IMIDICCSettingArray;
class IParamValue;

/**
 * What the MIDI mapping page edits, without its windows: one row of
 * parameters per mapping (channel, controller number, enabled, learn,
 * response curve, minimum and maximum), bound straight to the mapping
 * objects it is given, so that an edit changes the mapping at once; the
 * "All Parameters " row, whose channel, enabled and response set that column
 * in every row; learning, of which at most one row does at a time; and,
 * with a use-global switch, the greying that disables every value control
 * while the switch is on.
 *
 * The rows are the first min(mappings, descriptions) entries; row i edits
 * mapping i and takes its range and unit from description i. Nothing given
 * is owned; everything made is, until Release. GUI thread.
 */
class CMIDIMappingTable
{
public:
    static constexpr int32_t kResponseCount = 13;
    /** The response curves by curve number, "Fast 5" to "Slow 5". */
    static const char* const kResponseNames[kResponseCount];
    static constexpr float kDefaultNumber = 65.0f;

    struct Row
    {
        IParam* channel;
        IParam* number;
        IParam* enabled;
        /** A row's own flag, not stored in the mapping. */
        IParam* learn;
        IParam* response;
        IParam* minimum;
        IParam* maximum;
        /** The description the row shows (its name, range and unit). */
        IParamValue* description;
    };

    /**
     * `lastEvent` is the copy of the last controller message the page learns
     * from; `output` selects the channel range (1 to 16; 0 to 16 with 0 for any
     * channel on input); `useGlobal` may be null (the global settings).
     */
    CMIDIMappingTable(IMIDICCEvent* lastEvent, IPointerArray<IParamValue>* descriptions,
                      IMIDICCSettingArray* mappings, bool output, CBoolProperty* useGlobal);
    CMIDIMappingTable(const CMIDIMappingTable&) = delete;
    CMIDIMappingTable& operator=(const CMIDIMappingTable&) = delete;
    ~CMIDIMappingTable();

    /** Makes the rows, the "All Parameters " row and every link; writes nothing into the mappings. */
    void Build();
    /** Stops learning, unties every link and deletes what Build made; Build may run again. */
    void Release();

    int32_t GetRowCount() const { return static_cast<int32_t>(m_rows.size()); }
    const Row& GetRow(int32_t index) const { return m_rows[static_cast<size_t>(index)]; }
    IParam* GetAllChannel() const { return m_allChannel; }
    IParam* GetAllEnabled() const { return m_allEnabled; }
    IParam* GetAllResponse() const { return m_allResponse; }
    /** The use-global switch as a parameter; null without a switch. */
    IParam* GetUseGlobal() const { return m_useGlobalParam; }

    /**
     * Greys a value control with the switch: its enabled state becomes the
     * opposite of the switch's, now and whenever the switch changes. Without a
     * switch nothing happens. `W` has an enabled state as IBoolValue and
     * IBoolValueSetter (a window does); it must outlive Release.
     */
    template <class W> void BindEnabledToGlobal(W* control)
    {
        if (m_useGlobal == nullptr || control == nullptr)
        {
            return;
        }
        auto* enabled =
            new TCallbackParam<W, bool>(control, &IBoolValue::GetValue, &IBoolValueSetter::SetValue);
        DescribeSwitch(enabled->GetModifiableInfo());
        Own(enabled);
        m_greying.AddTarget(enabled);
    }

private:
    template <class P> P* Own(P* parameter)
    {
        m_params.emplace_back(parameter);
        return parameter;
    }
    static void DescribeSwitch(IModifiableParamInfo& info);
    static void DescribeInteger(IModifiableParamInfo& info, float min, float max, float defaultValue);
    void BuildRow(IMIDICCSetting* mapping, IParamValue* description);
    IParam* MakeRange(IMIDICCSetting* mapping, const IParamInfo& description, bool maximum);

    IMIDICCEvent* m_lastEvent;
    IPointerArray<IParamValue>* m_descriptions;
    IMIDICCSettingArray* m_mappings;
    bool m_output;
    CBoolProperty* m_useGlobal;

    std::vector<Row> m_rows;
    INonModifiableParam* m_eventChannel = nullptr;
    INonModifiableParam* m_eventNumber = nullptr;
    IParam* m_allChannel = nullptr;
    IParam* m_allEnabled = nullptr;
    IParam* m_allResponse = nullptr;
    IParam* m_useGlobalParam = nullptr;
    CParamMultiLink m_exclusion;
    CParamMultiLink m_greying;
    std::vector<std::unique_ptr<CMIDILearnLink>> m_learnLinks;
    /** Per row the link from its learn flag to its learn link's listening state, then the three columns. */
    std::vector<std::unique_ptr<CParamMultiLink>> m_links;
    std::vector<std::unique_ptr<INonModifiableParam>> m_params;
};
