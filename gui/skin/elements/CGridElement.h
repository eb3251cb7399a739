#pragma once

#include "gui/skin/SkinProperties.h"
#include "lang/IElementBinder.h"

#include <cstdint>

class CGridDrawable;
class CSkinBuilder;
class INotifier;
class IXMLAttributeList;

/**
 * A pen style keyword: "dash" 1, "dot" 2, "dash_dot" 3, "dash_dot_dot" 4;
 * absent or anything else 0 (solid). The curve elements read theirs with it.
 */
int32_t ReadPenStyleAttribute(const IXMLAttributeList* attributes, const char* name);

/**
 * x_subdiv_count and y_subdiv_count (0 when absent or not a number) into the
 * drawable; a count outside what a grid draws is clamped with a warning.
 * The curve grid reads its counts with it.
 */
void ReadSubdivisionCounts(CSkinBuilder& builder, const IXMLAttributeList* attributes, CGridDrawable& lines);

/**
 * id.x_extra_pixels and id.y_extra_pixels, read-only: the pixels by which
 * each zoomed axis of a grid exceeds its widget. W offers GetXExtraPixels,
 * GetYExtraPixels and GetExtraPixelsNotifier.
 */
template <class W>
void PublishGridExtraPixels(CSkinBuilder& builder, W* grid, const char* id, INotifier* targetGone)
{
    typedef TCallbackParam<W, float> Pixels;
    // 2^31: the description's bound, whatever the zoom.
    const float maxPixels = 2147483648.0f;
    typename Pixels::SCallbacks x;
    x.get = [](W& target) { return static_cast<float>(target.GetXExtraPixels()); };
    x.valueNotifier = [](W& target) { return &target.GetExtraPixelsNotifier(); };
    PublishProperty<W, float>(builder, PropertyName(id, ".x_extra_pixels").GetText(), grid, x,
                              EPropertyAccess::ReadOnly, ParamTypeInteger, 0.0f, maxPixels,
                              static_cast<float>(grid->GetXExtraPixels()), targetGone);
    typename Pixels::SCallbacks y;
    y.get = [](W& target) { return static_cast<float>(target.GetYExtraPixels()); };
    y.valueNotifier = [](W& target) { return &target.GetExtraPixelsNotifier(); };
    PublishProperty<W, float>(builder, PropertyName(id, ".y_extra_pixels").GetText(), grid, y,
                              EPropertyAccess::ReadOnly, ParamTypeInteger, 0.0f, maxPixels,
                              static_cast<float>(grid->GetYExtraPixels()), targetGone);
}

/**
 * GRID: the lines of two value scales bound to x_param_info_id and
 * y_param_info_id: origin, main and subdivision pens (colour and style),
 * x_subdiv_count and y_subdiv_count, the x_ and y_ value scale attributes,
 * width and height; with an id, id.x_extra_pixels and id.y_extra_pixels.
 */
class CGridElement : public IElementBinder<CSkinBuilder>
{
public:
    void Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const override;
    AttributeNames Attributes() const override;
    bool HasEnd() const override { return true; }
    void End(CSkinBuilder& builder) const override;
};

/**
 * RULER: the labels of a value scale bound to param_info_id: value format,
 * color, orientation, margin (v_margin or h_margin by orientation), label
 * centring (text_v_align or text_h_align "center"), the inherited font,
 * width and height.
 */
class CRulerElement : public IElementBinder<CSkinBuilder>
{
public:
    void Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const override;
    AttributeNames Attributes() const override;
    bool HasEnd() const override { return true; }
    void End(CSkinBuilder& builder) const override;
};

/**
 * COLOR_SCALE: a gradient from low_color (black) to high_color (white)
 * along a value scale bound to param_info_id, orientation, width and height.
 */
class CColorScaleElement : public IElementBinder<CSkinBuilder>
{
public:
    void Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const override;
    AttributeNames Attributes() const override;
    bool HasEnd() const override { return true; }
    void End(CSkinBuilder& builder) const override;
};
