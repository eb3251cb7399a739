#pragma once

#include "lang/AttributeNames.h"

#include <string>

/**
 * The attribute names the older revision's elements accept, by the readers
 * they share. They are this revision's own lists, not the current binders'
 * declarations: an attribute the current language gains stays out of the
 * older skins until it is named here. (The early-2007 revision's lists add
 * to these.)
 */
namespace older
{
namespace accepted
{
/** The font and text_color every element pushes. */
inline AttributeNames Style()
{
    return {"font_face",  "font_height",  "font_width",      "font_weight", "text_decoration",
            "font_style", "font_quality", "font_escapement", "text_color"};
}

/** The common widget attributes, without "offscreen_type". */
inline AttributeNames Window()
{
    return {"mouse_sensitive", "cursor", "anti_flicker", "visible", "auto_focus", "enabled", "opacity", "id"};
}

/** A box's size, margins (without "margin"), spacing, content alignment and placement. */
inline AttributeNames Box()
{
    return {"width",   "height",           "h_margin",         "v_margin",
            "spacing", "internal_h_align", "internal_v_align", "h_align",
            "v_align", "h_position",       "v_position"};
}

/** A widget's layout: the box's and "layout_type". */
inline AttributeNames WidgetLayout()
{
    return JoinNames({Box(), {"layout_type"}});
}

/** Style, the common widget attributes and the widget's layout. */
inline AttributeNames Widget()
{
    return JoinNames({Style(), Window(), WidgetLayout()});
}

/**
 * The value scale of the axis `prefix` ("", "x_", "y_" or "z_"), and id; the
 * builder's older rules leave zoom_positions and scale unread, and max_zoom
 * on the controls.
 */
inline AttributeNames Scale(const char* prefix)
{
    static const char* const s_names[4][8] = {{"positions_count", "response_curve", "reverse", "zoom",
                                               "offset", "zoom_positions", "scale", "max_zoom"},
                                              {"x_positions_count", "x_response_curve", "x_reverse", "x_zoom",
                                               "x_offset", "x_zoom_positions", "x_scale", "x_max_zoom"},
                                              {"y_positions_count", "y_response_curve", "y_reverse", "y_zoom",
                                               "y_offset", "y_zoom_positions", "y_scale", "y_max_zoom"},
                                              {"z_positions_count", "z_response_curve", "z_reverse", "z_zoom",
                                               "z_offset", "z_zoom_positions", "z_scale", "z_max_zoom"}};
    const std::string axis = prefix;
    const int index = axis == "x_" ? 1 : axis == "y_" ? 2 : axis == "z_" ? 3 : 0;
    return JoinNames({AttributeNames(s_names[index], s_names[index] + 8), {"id"}});
}

/** A drag control on the axis `prefix`: its scale and fine ratio. */
inline AttributeNames DragControl(const char* prefix)
{
    static const char* const s_ratios[4] = {"fine_ratio", "x_fine_ratio", "y_fine_ratio", "z_fine_ratio"};
    const std::string axis = prefix;
    const int index = axis == "x_" ? 1 : axis == "y_" ? 2 : axis == "z_" ? 3 : 0;
    return JoinNames({Scale(prefix), {s_ratios[index]}});
}

/** The two axes of the curve elements, and their orientation. */
inline AttributeNames Axes()
{
    return JoinNames({Scale("x_"), Scale("y_"), {"orientation"}});
}

/** A text label's lines and alignment. */
inline AttributeNames TextLabel()
{
    return {"multiline", "word_break", "text_v_align", "text_h_align"};
}

/** A parameter value's format. */
inline AttributeNames ValueFormat()
{
    return {"value_format", "content", "value_suffix"};
}
/** SKIN's own: the info and warning switches, background, names, export, refresh times and opacity. */
inline AttributeNames SkinRoot()
{
    return {"show_info", "show_warnings", "background_image*", "background_color",    "repeat",
            "name",      "author",        "comment",           "show_presets_export", "refresh_time_ms",
            "dsp.*",     "window.opacity"};
}

/** A slider's own: its images, thumb, bar margins and centring. */
inline AttributeNames Slider()
{
    return {"param_id",     "image*",   "thumb_image*", "orientation",    "margin_before",
            "margin_after", "h_center", "v_center",     "thumb_h_center", "thumb_v_center"};
}

/** A parameter text control's own. */
inline AttributeNames TextControl()
{
    return {"param_id",         "auto_size",        "orientation",      "pixel_range", "text_color_disabled",
            "text_color_hover", "text_color_focus", "text_color_pushed"};
}

/** A tooltip's style and timing. */
inline AttributeNames Tip()
{
    return {"tip_style", "background_color", "delay_ms", "show_time_ms", "show_on_click"};
}

/** A curve graph's own. */
inline AttributeNames CurveGraph()
{
    return {"curve_id", "color", "pen_style", "graph_style", "anti_alias", "sample_rate"};
}

/** A grid's lines: pens, colours and subdivisions. */
inline AttributeNames GridLines()
{
    return {"color",        "pen_style",        "subdiv_color",   "subdiv_pen_style",
            "origin_color", "origin_pen_style", "x_subdiv_count", "y_subdiv_count"};
}

/** A PARAM_CONNECTION's: its two ends, mapping and switch. */
inline AttributeNames Connection()
{
    return {"id", "id1", "id2", "response_curve", "reverse", "normalized", "enabled"};
}
} // namespace accepted
} // namespace older
