#pragma once

#include "lang/IElementBinder.h"

class CSkinBuilder;

/**
 * CURVE_GRAPH: the curve named by curve_id drawn as a line or, with
 * graph_style "bargraph", as bars: color, pen_style, anti_alias, sample_rate
 * and the axes. With an id it publishes the axes' objects, then
 * id.x_extra_pixels, id.y_extra_pixels (read-only) and id.anti_alias.
 */
class CCurveGraphElement : public IElementBinder<CSkinBuilder>
{
public:
    /** Whether an id publishes id.anti_alias (the earlier generations' graphs do not). */
    enum class EAntiAliasProperty
    {
        Published,
        None
    };

    explicit CCurveGraphElement(EAntiAliasProperty antiAlias = EAntiAliasProperty::Published)
        : m_antiAlias(antiAlias)
    {
    }

    void Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const override;
    AttributeNames Attributes() const override;
    bool HasEnd() const override { return true; }
    void End(CSkinBuilder& builder) const override;

private:
    EAntiAliasProperty m_antiAlias;
};

/**
 * CURVE_GRID: a grid on the axes of the curve named by curve_id, with the
 * lines of GRID (origin, main and subdivision colours and pen styles, the
 * subdivision counts) and, with an id, id.x_extra_pixels and
 * id.y_extra_pixels.
 */
class CCurveGridElement : public IElementBinder<CSkinBuilder>
{
public:
    void Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const override;
    AttributeNames Attributes() const override;
    bool HasEnd() const override { return true; }
    void End(CSkinBuilder& builder) const override;
};

/** CURVE_XSCALE: a ruler of the curve's x axis: value format, color, h_margin, text_h_align. */
class CCurveXScaleElement : public IElementBinder<CSkinBuilder>
{
public:
    void Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const override;
    AttributeNames Attributes() const override;
    bool HasEnd() const override { return true; }
    void End(CSkinBuilder& builder) const override;
};

/** CURVE_YSCALE: a ruler of the curve's y axis: value format, color, v_margin, text_v_align. */
class CCurveYScaleElement : public IElementBinder<CSkinBuilder>
{
public:
    void Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const override;
    AttributeNames Attributes() const override;
    bool HasEnd() const override { return true; }
    void End(CSkinBuilder& builder) const override;
};

/**
 * SURFACE_COLORMAP_2DPLOT: the surface named by surface_id as a colour map
 * from low_color to high_color, its "x_", "y_" and "z_" value scales,
 * anti_alias and sample_rate; with an id, id.x_extra_pixels and
 * id.y_extra_pixels.
 */
class CSurfaceColormap2DPlotElement : public IElementBinder<CSkinBuilder>
{
public:
    void Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const override;
    AttributeNames Attributes() const override;
    bool HasEnd() const override { return true; }
    void End(CSkinBuilder& builder) const override;
};
