#pragma once

#include "core/CListenerList.h"
#include "core/CTextString.h"
#include "core/TMemberCallback.h"
#include "params/CParamInfo.h"
#include "params/ISurfaceInfo.h"

/**
 * A surface description: name, comment and three axes. Every change of an
 * axis reaches the surface's listeners exactly once through the axis relay.
 * SetName and SetComment do not notify.
 */
class CSurfaceInfo : public ISurfaceInfo
{
public:
    CSurfaceInfo(const char* name = "", const char* comment = "");
    CSurfaceInfo(const CSurfaceInfo& other);
    /** Copies names and axes without notifying anyone; listeners stay. */
    CSurfaceInfo& operator=(const CSurfaceInfo& other);
    ~CSurfaceInfo() override;

    const char* GetName() const override { return m_name.GetText(); }
    const char* GetComment() const override { return m_comment.GetText(); }
    IParamInfo* GetXInfo() override { return &m_x; }
    const IParamInfo* GetXInfo() const override { return &m_x; }
    IParamInfo* GetYInfo() override { return &m_y; }
    const IParamInfo* GetYInfo() const override { return &m_y; }
    IParamInfo* GetZInfo() override { return &m_z; }
    const IParamInfo* GetZInfo() const override { return &m_z; }
    INotifier* GetChangeNotifier() override { return &m_listeners; }

    /** The axes for writing. */
    IModifiableParamInfo& GetXAxis() { return m_x; }
    IModifiableParamInfo& GetYAxis() { return m_y; }
    IModifiableParamInfo& GetZAxis() { return m_z; }

    void SetName(const char* name) { m_name.Assign(name); }
    void SetComment(const char* comment) { m_comment.Assign(comment); }

private:
    void RelayAxisChange() { m_listeners.Trigger(); }
    void LinkRelay();
    void UnlinkRelay();

    CTextString m_name;
    CTextString m_comment;
    CParamInfo m_x;
    CParamInfo m_y;
    CParamInfo m_z;
    CListenerList m_listeners;
    TMemberCallback<CSurfaceInfo> m_axisRelay{this, &CSurfaceInfo::RelayAxisChange};
};
