#pragma once

#include "core/CListenerList.h"
#include "core/CTextString.h"
#include "core/TMemberCallback.h"
#include "params/CParamInfo.h"
#include "params/ICurveInfo.h"

/**
 * A curve description: name, comment and two axes. Every change of an axis
 * reaches the curve's listeners exactly once through the axis relay. SetName
 * and SetComment do not notify: callers that rename notify afterwards.
 */
class CCurveInfo : public virtual ICurveInfo
{
public:
    CCurveInfo(const char* name = "", const char* comment = "");
    CCurveInfo(const char* name, const char* comment, const IParamInfo& x, const IParamInfo& y);
    CCurveInfo(const CCurveInfo& other);
    explicit CCurveInfo(const ICurveInfo& source);
    /** Copies names and axes without notifying anyone; listeners stay. */
    CCurveInfo& operator=(const CCurveInfo& other);
    ~CCurveInfo() override;

    const char* GetName() const override { return m_name.GetText(); }
    const char* GetComment() const override { return m_comment.GetText(); }
    INotifier* GetChangeNotifier() override { return &m_listeners; }

    IParamInfo* GetXInfo() override { return &m_x; }
    const IParamInfo* GetXInfo() const override { return &m_x; }
    IParamInfo* GetYInfo() override { return &m_y; }
    const IParamInfo* GetYInfo() const override { return &m_y; }

    /** The axes for writing. */
    IModifiableParamInfo& GetXAxis() { return m_x; }
    IModifiableParamInfo& GetYAxis() { return m_y; }

    void SetName(const char* name) { m_name.Assign(name); }
    void SetComment(const char* comment) { m_comment.Assign(comment); }

    /** Copies both axes, the name and the comment; the curve's listeners hear one notification. */
    void CopyFrom(const ICurveInfo& source);

private:
    void RelayAxisChange() { m_listeners.Trigger(); }
    void LinkRelay();
    void UnlinkRelay();

    CTextString m_name;
    CTextString m_comment;
    CParamInfo m_x;
    CParamInfo m_y;
    CListenerList m_listeners;
    TMemberCallback<CCurveInfo> m_axisRelay{this, &CCurveInfo::RelayAxisChange};
};
