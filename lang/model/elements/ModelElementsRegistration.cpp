/*
 * Maps the tags of the model language to the binders that handle them. Each tag gets a binder
 * allocated for it alone. Those that take rules are default-constructed here and so follow the
 * current generation's behaviour; other rules have to be passed to their constructors.
 */
#include "lang/model/elements/ModelElementsRegistration.h"

#include "lang/model/elements/CCurveElement.h"
#include "lang/model/elements/CCurveFromParamOverTimeElement.h"
#include "lang/model/elements/CCurveLinkElement.h"
#include "lang/model/elements/CExposedObjectsElement.h"
#include "lang/model/elements/CModelRootElement.h"
#include "lang/model/elements/CParamConnectionElement.h"
#include "lang/model/elements/CParamElement.h"
#include "lang/model/elements/CParamLinkElement.h"
#include "lang/model/elements/CParamMultiLinkElement.h"
#include "lang/model/elements/CPersistentObjectsElement.h"
#include "lang/model/elements/CSurfaceFromCurveOverTimeElement.h"
#include "lang/model/elements/CSurfaceValueParamElement.h"

// A new element class takes effect through this table only once it has a line here, with its tag
// spelled as documents write it.
void RegisterModelElements(TElementTable<CModelBuilder>& table)
{
    table.Add("MODEL", new CModelRootElement);
    table.Add("PARAM_LINK", new CParamLinkElement);
    table.Add("PARAM_MULTI_LINK", new CParamMultiLinkElement);
    table.Add("PARAM_CONNECTION", new CParamConnectionElement);
    table.Add("CURVE_LINK", new CCurveLinkElement);
    table.Add("PARAM", new CParamElement);
    table.Add("CURVE", new CCurveElement);
    table.Add("CURVE_FROM_PARAM_OVER_TIME", new CCurveFromParamOverTimeElement);
    table.Add("SURFACE_FROM_CURVE_OVER_TIME", new CSurfaceFromCurveOverTimeElement);
    table.Add("SURFACE_VALUE_PARAM", new CSurfaceValueParamElement);
    // Both tags use the same class, which reads param_ids or object_ids under either of them.
    table.Add("PERSISTENT_PARAMS", new CPersistentObjectsElement);
    table.Add("PERSISTENT_OBJECTS", new CPersistentObjectsElement);
    table.Add("EXPOSED_OBJECTS", new CExposedObjectsElement);
}
