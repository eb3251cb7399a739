#pragma once

#include "core/CListenerList.h"
#include "core/CTextString.h"
#include "params/IModifiableParamInfo.h"

/**
 * A parameter description (see IParamInfo). Texts are private copies; the
 * formatter is owned when flagged. Listeners hear every effective change:
 * numeric setters notify only when the value differs, text setters always.
 *
 * A description built without a formatter gets its own CValueFormatter with
 * "{value} {unit}", "%.0f" for booleans, integers and triggers, "%.5f"
 * otherwise, and no SI prefixes.
 */
class CParamInfo : public virtual IModifiableParamInfo
{
public:
    /** The default axis: real, empty texts, range and default 0. */
    CParamInfo();
    /**
     * A null formatter makes the default one (owned, whatever `ownsFormatter`
     * says); a given formatter is kept with the given ownership.
     */
    CParamInfo(const char* name, int32_t type, float min, float max, float defaultValue,
               const char* unit = "", const char* comment = "", IValueFormatter* formatter = nullptr,
               bool ownsFormatter = true);
    /** Copies the fields and owns a clone of the source's formatter; listeners are not copied. */
    CParamInfo(const CParamInfo& other);
    explicit CParamInfo(const IParamInfo& source);
    /** Copies the fields and a clone of the formatter without notifying; listeners stay. */
    CParamInfo& operator=(const CParamInfo& other);
    ~CParamInfo() override;

    const char* GetName() const override { return m_name.GetText(); }
    const char* GetComment() const override { return m_comment.GetText(); }
    INotifier* GetChangeNotifier() override { return &m_listeners; }

    int32_t GetType() const override { return m_type; }
    const char* GetUnit() const override { return m_unit.GetText(); }
    IValueFormatter* GetFormatter() const override { return m_formatter; }
    float GetMin() const override { return m_min; }
    float GetDefault() const override { return m_default; }
    float GetMax() const override { return m_max; }

    void SetType(int32_t type) override;
    void SetName(const char* name) override;
    void SetUnit(const char* unit) override;
    void SetComment(const char* comment) override;
    void SetMin(float min) override;
    void SetDefault(float value) override;
    void SetMax(float max) override;
    void CopyFrom(const IParamInfo& source) override;

private:
    static IValueFormatter* MakeDefaultFormatter(int32_t type);
    void CopyFields(const IParamInfo& source);
    void ReplaceFormatter(IValueFormatter* formatter, bool owned);

    int32_t m_type = ParamTypeReal;
    CTextString m_name;
    CTextString m_unit;
    CTextString m_comment;
    float m_min = 0.0f;
    float m_max = 0.0f;
    float m_default = 0.0f;
    IValueFormatter* m_formatter = nullptr;
    bool m_ownsFormatter = false;
    CListenerList m_listeners;
};
