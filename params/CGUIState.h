#pragma once

#include "core/CParamState.h"
#include "core/ISerializable.h"
#include "params/CFunctionStates.h"

#include <list>

/**
 * The saved values of a model's modifiable objects: parameter, curve and
 * surface states (owned records), written as "paramStates", "curveStates"
 * and "surfaceStates" lists with the item prefixes "param", "curve" and
 * "surface".
 */
class CGUIState : public ISerializable
{
public:
    CGUIState() = default;
    CGUIState(const CGUIState&) = delete;
    CGUIState& operator=(const CGUIState&) = delete;
    ~CGUIState() override { Clear(); }

    void Clear();
    bool Write(IOutputArchive& archive) const override;
    /** Empties the state, then reads the three lists; true when all three read. */
    bool Read(IInputArchive& archive) override;

    std::list<CParamState*> params;
    std::list<CCurveState*> curves;
    std::list<CSurfaceState*> surfaces;
};
