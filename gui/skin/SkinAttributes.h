#pragma once

#include "lang/AttributeNames.h"

#include "gui/window/IGUILayoutContainer.h"

#include <cstdint>

class CGUITextLabel;
struct SRGBColor;
class CParamFunctionValue;
class CSkinBuilder;
class CValueScale;
class IBoolState;
class IFont;
class IGUIWindow;
class INotifier;
class IParamTextFormatter;
class IValueScale;
class IXMLAttributeList;

/**
 * The attribute readers every SKIN element shares. Element binders call
 * them in this order: PushElementStyle; create the widget and hand it to the
 * skin window; the identifier binding (SkinBindings.h); ApplyWindowAttributes;
 * their own attributes, among them the label, value format, value scale,
 * drag control, meter and axes readers and the state images; PlaceWidget
 * last. Bad values never stop a skin: they take their defaults or the
 * nearest value that works, each with a warning naming the element and the
 * attribute (the skin may come from anywhere and its author is told what
 * was not used as written).
 *
 * Numbers that become sizes, positions, font sizes and counts are clamped
 * to the limits below before use, with a warning.
 */
namespace SkinLimits
{
/** The largest editor any screen shows: 8192 × 8192. */
constexpr int32_t kMaxPixels = 8192;
/**
 * What the screen shows, within kMaxPixels a side: sizes lie within it
 * (widths within its width, heights within its height), margins,
 * spacings, positions and pixel ranges within its larger side, and so does
 * the skin's size once laid out. An editor larger than the screen could
 * not be seen, and its pixels would cost hundreds of megabytes.
 */
SGUISize ScreenSize();
/** Relative sizes ("50%") lie within 0..kMaxRelativeSize (times the container's size). */
constexpr float kMaxRelativeSize = 100.0f;
/** Font heights and widths lie within ±kMaxFontSize. */
constexpr int32_t kMaxFontSize = 512;
constexpr int32_t kMaxPositionsCount = 1 << 20;
constexpr int32_t kMaxFineRatio = 1000;
constexpr float kMaxZoom = 1.0e6f;
constexpr float kMaxOffset = 1.0e6f;
} // namespace SkinLimits

/**
 * A percentage as a fraction: divided rather than multiplied by 0.01, so that 50% is exactly 0.5 and
 * 30% of 200 pixels is 60 (0.01 has no exact float, and truncated products lose a pixel).
 */
float Percent(float value);

/**
 * A size attribute (width, height): -1 when absent, not a number or -1;
 * else within 0 and the screen (SkinLimits::ScreenSize). Read as a decimal integer, or whole when
 * written as a real ("1e9" is a billion, not 1). A value out of range is
 * clamped with a warning naming the element, the attribute and the value
 * used; so is one followed by other text ("12px" gives 12 and "0x7fffffff"
 * 0), save the '%' of a relative size.
 */
int32_t ReadSizeAttribute(CSkinBuilder& builder, const IXMLAttributeList* attributes, const char* name);
/**
 * A pixel attribute (margin, spacing, position, centre): the default when
 * absent or not a number, else within `low` and the screen's larger side, clamped as sizes
 * are, with a warning.
 */
int32_t ReadPixelAttribute(CSkinBuilder& builder, const IXMLAttributeList* attributes, const char* name,
                           int32_t defaultValue, int32_t low = 0);
/**
 * A count attribute (subdivisions, positions): the default when absent or
 * not a number, else within low..high, clamped with a warning.
 */
int32_t ReadCountAttribute(CSkinBuilder& builder, const IXMLAttributeList* attributes, const char* name,
                           int32_t defaultValue, int32_t low, int32_t high);
/** The warning of a value that a reader clamped: "<ELEMENT>, <name> '<text>': out of range, using <used>". */
void WarnOutOfRange(CSkinBuilder& builder, const IXMLAttributeList* attributes, const char* name,
                    const char* used);

/**
 * Applies font_face, font_height, font_width, font_weight,
 * text_decoration, font_style, font_quality and font_escapement to the
 * font. A height or width of "12" sets 12, "150%" one and a half times the
 * current one, "+2" and "-2" add to it and "+10%" gives 1.1 times it,
 * within ±SkinLimits::kMaxFontSize (with a warning past it); the
 * escapement is never inherited (0 when absent).
 */
void ReadFontAttributes(CSkinBuilder& builder, const IXMLAttributeList* attributes, IFont& font);
/** The names ReadFontAttributes reads. */
AttributeNames FontAttributeNames();

/**
 * A colour attribute as the language reads it (GetColorAttribute: the
 * hexadecimal number after its '#', else `defaultColor`), with a warning
 * naming the element, the attribute and the colour used when the text is
 * not '#' and six hexadecimal digits.
 */
SRGBColor ReadColorAttribute(CSkinBuilder& builder, const IXMLAttributeList* attributes, const char* name,
                             const SRGBColor& defaultColor);

/** Pushes the element's font (the inherited one with its font attributes) and its text_color. */
void PushElementStyle(CSkinBuilder& builder, const IXMLAttributeList* attributes);
/** The names PushElementStyle reads: the font's and text_color. */
AttributeNames StyleAttributeNames();

/**
 * mouse_sensitive (by the false-only rule when sensitive by default, else
 * the true-only rule), cursor ("system::" and a name, or a cursor file),
 * visible, auto_focus, offscreen_type, anti_flicker, enabled (published as
 * id.enabled), opacity (0..1 or a percentage) and, with an id, the objects
 * id.visible, id.mouse_over, id.focus and id.opacity.
 */
void ApplyWindowAttributes(CSkinBuilder& builder, IGUIWindow* window, const IXMLAttributeList* attributes,
                           bool sensitiveByDefault);
/** The names ApplyWindowAttributes reads, id included. */
AttributeNames WindowAttributeNames();

/** The label takes the inherited font and text colour, and multiline, word_break, text_h_align, text_v_align.
 */
void ApplyTextLabelAttributes(CSkinBuilder& builder, CGUITextLabel& label,
                              const IXMLAttributeList* attributes);
/** The names ApplyTextLabelAttributes reads. */
AttributeNames TextLabelAttributeNames();

/**
 * value_format (".2" gives "%.2f"; a text that does not start with one of
 * ".+- 0123456789", or that does not make one bounded conversion, is
 * refused with a warning), content and value_suffix.
 */
void ReadValueFormatAttributes(CSkinBuilder& builder, const IXMLAttributeList* attributes,
                               IParamTextFormatter& formatter);
/** The names ReadValueFormatAttributes reads. */
AttributeNames ValueFormatAttributeNames();

/** Whose value scale is read: a control's (or a meter's, a ruler's) or one axis of a curve widget. */
enum class EScaleOwner
{
    Control,
    CurveAxis
};

/**
 * The value-scale attributes named by `prefix` ("", "x_", "y_", "z_"):
 * positions_count (unless -1), response_curve, reverse, zoom, offset,
 * zoom_positions, scale; with an id, id.<prefix>positions_count,
 * id.<prefix>zoom (up to <prefix>max_zoom) and id.<prefix>offset are
 * published. The builder's rules (valueScaleAttributes) tell how an
 * earlier generation reads and publishes them, which can depend on the
 * scale's owner. `targetGone` notifies the scale's destruction (its
 * widget's), when the published objects may outlive it.
 */
void ReadValueScaleAttributes(CSkinBuilder& builder, const IXMLAttributeList* attributes, IValueScale& scale,
                              IBoolState& reverse, const char* prefix, INotifier* targetGone = nullptr,
                              EScaleOwner owner = EScaleOwner::Control);
void ReadValueScaleAttributes(CSkinBuilder& builder, const IXMLAttributeList* attributes, CValueScale& scale,
                              const char* prefix, INotifier* targetGone = nullptr,
                              EScaleOwner owner = EScaleOwner::Control);
/**
 * The names ReadValueScaleAttributes reads with `prefix` ("", "x_", "y_" or
 * "z_"), in either generation's rules, id included.
 */
AttributeNames ValueScaleAttributeNames(const char* prefix);

/** A meter's value scale, and with an id its position published read-only as id.value. */
void ReadMeterAttributes(CSkinBuilder& builder, const IXMLAttributeList* attributes,
                         CParamFunctionValue& meter, INotifier* targetGone = nullptr);
/** The names ReadMeterAttributes reads. */
AttributeNames MeterAttributeNames();

/** The content alignment: internal_h_align ("left", "right", else centre) and internal_v_align. */
void ReadInternalAlignment(const IXMLAttributeList* attributes, IGUILayoutContainer& container);
/** The names ReadInternalAlignment reads. */
AttributeNames InternalAlignmentAttributeNames();

/**
 * How an item sits in its container: h_align, v_align, h_position and
 * v_position (present even when unreadable, then 0), and width and height
 * as percentages ("50%" gives 0.5; anything else none).
 */
LayoutPlacement ReadLayoutPlacement(CSkinBuilder& builder, const IXMLAttributeList* attributes);
/** The names ReadLayoutPlacement reads. */
AttributeNames PlacementAttributeNames();

/**
 * The last call of every widget element: gives the widget a window layout
 * for its children (layout_type, margins, spacing, internal alignment),
 * sized to `preferred` where not automatic when `setSize`, adds it to the
 * open container with the element's placement, queues the creation of the
 * widget's window in the current parent (unless it is the skin window)
 * and opens the widget for the elements nested in it.
 */
void PlaceWidget(CSkinBuilder& builder, const IXMLAttributeList* attributes, IGUIWindow* window,
                 const SGUISize& preferred, bool autoWidth, bool autoHeight, bool setSize);
/** The names PlaceWidget reads: the layout, its alignment and the placement. */
AttributeNames WidgetLayoutAttributeNames();

/** The window that receives the next widget. */
IGUIWindow* GetCurrentParentWindow(CSkinBuilder& builder);
