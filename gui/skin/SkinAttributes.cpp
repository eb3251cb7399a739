/*
 * Turns the XML attributes of a skin element into settings on fonts, windows, labels, value
 * scales, meters and layout items. A widget's style is pushed on the builder first, labels then
 * copy it from there, and PlaceWidget opens the widget's layout and makes its window the parent of
 * what follows. Work that needs the finished skin, such as creating windows and checking log
 * scales, is queued on the builder as pending commands. Numbers outside their limits are mostly
 * clamped and reported as warnings that name the element and attribute. The functions returning
 * AttributeNames list what the matching readers look for, so a reader and its list have to change
 * together.
 */
#include "gui/skin/SkinAttributes.h"

#include "core/CFilePath.h"
#include "core/ICommand.h"
#include "core/IMessageLog.h"
#include "gui/draw/CFont.h"
#include "gui/draw/CGUIResources.h"
#include "gui/draw/CGUITextLabel.h"
#include "gui/skin/CSkinBuilder.h"
#include "gui/skin/ISkinWindow.h"
#include "gui/skin/SGenerationRules.h"
#include "gui/skin/SkinProperties.h"
#include "gui/skin/SkinStateImages.h"
#include "gui/skin/detail/CSharedCursor.h"
#include "gui/window/CGUIWindowLayout.h"
#include "gui/window/CWindowOpacity.h"
#include "lang/CXMLLanguageParser.h"
#include "lang/IXMLAttributeList.h"
#include "lang/XMLAttributeReaders.h"
#include "lang/model/CModelBuilder.h"
#include "params/CParamFunctionValue.h"
#include "params/CValueFormatter.h"
#include "params/CValueScale.h"
#include "params/IParamInfo.h"
#include "params/IParamTextFormatter.h"
#include "platform/WinUser.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace
{
// Both bounds must fit in 32 bits; the comparison is done in 64 bits, so the cast cannot overflow
// whatever the value is. If low were above high, the result would be high.
int32_t ClampInteger(int64_t value, int64_t low, int64_t high)
{
    return static_cast<int32_t>(std::min(std::max(value, low), high));
}

float Clamp(float value, float low, float high)
{
    return std::min(std::max(value, low), high);
}

// An empty id counts as no id, so callers publish nothing for such an element.
const char* NonEmptyId(const IXMLAttributeList* attributes)
{
    const char* id = attributes->GetAttribute("id");
    return id != nullptr && id[0] != '\0' ? id : nullptr;
}

// A null prefix counts as an empty one. The prefix "x_" and the name "zoom" give "x_zoom"; a null
// name is not allowed.
std::string Prefixed(const char* prefix, const char* name)
{
    return std::string(prefix != nullptr ? prefix : "") + name;
}

void WarnOutOfRangeNumber(CSkinBuilder& builder, const IXMLAttributeList* attributes, const char* name,
                          int64_t used)
{
    WarnOutOfRange(builder, attributes, name, std::to_string(used).c_str());
}

/**
 * A font size: "12" sets 12, "150%" one and a half times `current`, and a
 * '+' or '-' anywhere adds `current`. False when no number can be read.
 */
bool ReadFontSize(CSkinBuilder& builder, const IXMLAttributeList* attributes, const char* name,
                  int32_t current, int32_t& size)
{
    const char* text = attributes->GetAttribute(name);
    int32_t read = 0;
    // The text is kept beside the number because the '%', '+' and '-' marks are looked up in it
    // afterwards.
    if (text == nullptr || !ReadIntegerAttribute(attributes, name, read))
    {
        return false;
    }
    // Widened to 64 bits, so that the product with the current size cannot overflow before the
    // division.
    int64_t value = read;
    if (strchr(text, '%') != nullptr)
    {
        value = value * current / 100;
    }
    // The percentage is worked out before the current size is added. With a current size of 20,
    // "-25%" gives -25 * 20 / 100 = -5 and then 15, while "-2" gives 18.
    if (strchr(text, '+') != nullptr || strchr(text, '-') != nullptr)
    {
        value += current;
    }
    // The limit is symmetric, so a negative size stays negative instead of being raised to 0.
    size = ClampInteger(value, -SkinLimits::kMaxFontSize, SkinLimits::kMaxFontSize);
    if (size != value)
    {
        WarnOutOfRangeNumber(builder, attributes, name, size);
    }
    return true;
}

/** "left" 0, "right" 2 (or "top" 0, "bottom" 2), anything else 1. */
int32_t ReadAlignment(const IXMLAttributeList* attributes, const char* name, const char* first,
                      const char* last)
{
    if (AttributeEquals(attributes, name, first))
    {
        return 0;
    }
    return AttributeEquals(attributes, name, last) ? 2 : 1;
}

/** A relative size: a text ending in '%' whose start reads as a number, times 0.01; -1 otherwise. */
float ReadRelativeSize(const IXMLAttributeList* attributes, const char* name)
{
    const char* text = attributes->GetAttribute(name);
    // An absent attribute gets length 0, which also keeps the look at the last character from
    // reading before an empty text.
    const size_t length = text != nullptr ? strlen(text) : 0;
    if (length == 0 || text[length - 1] != '%')
    {
        return -1.0f;
    }
    float value = 0.0f;
    // The number stops at the '%': the text itself reads like a float attribute.
    if (ReadFloatAttribute(attributes, name, value) != EAttributeNumber::Read || value < 0.0f)
    {
        return -1.0f;
    }
    // Negative values have already left with -1, so only the upper end needs a limit, and -1 stays
    // free to mean that there is no relative size. "50%" gives 0.5.
    return std::min(Percent(value), SkinLimits::kMaxRelativeSize);
}

void LogWarning(CSkinBuilder& builder, const std::string& text)
{
    builder.Log(IMessageLog::LEVEL_WARNING, text.c_str());
}

// Takes either a system cursor by name or a cursor file by path. Whenever no cursor can be had,
// the function returns before SetCursor, so the window keeps the cursor it had.
void ApplyCursor(CSkinBuilder& builder, IGUIWindow* window, const IXMLAttributeList* attributes)
{
    const char* value = attributes->GetAttribute("cursor");
    if (value == nullptr || value[0] == '\0')
    {
        return;
    }
    // The names of the system cursors in the order of their numbers (exact: "Ibeam" with a capital I).
    static const char* const s_names[] = {"normal", "hand",    "cross",  "wait",         "up",
                                          "size",   "size_h",  "size_v", "size_up_left", "size_up_right",
                                          "no",     "working", "Ibeam"};
    CGDIHandle* cursor = nullptr;
    // The marker is found anywhere in the value, and what follows its first occurrence is taken as
    // the name.
    const char* system = strstr(value, "system::");
    if (system != nullptr)
    {
        const char* name = system + strlen("system::");
        int32_t number = -1;
        // The position in the table is the number passed on, so "hand" gives 1 and "cross" gives
        // 2. Reordering the names would load other cursors; a name that is not listed leaves the
        // number at -1.
        for (size_t i = 0; i < sizeof(s_names) / sizeof(s_names[0]); ++i)
        {
            if (strcmp(name, s_names[i]) == 0)
            {
                number = static_cast<int32_t>(i);
            }
        }
        cursor = number >= 0 ? CGUIResources::LoadSystemCursor(number) : nullptr;
        if (cursor == nullptr)
        {
            LogWarning(builder,
                       std::string("'") + name + "': unknown system cursor. Using default cursor instead.");
            return;
        }
    }
    else
    {
        // The path is built by the parser from the attribute, then looked up on disk, and only a
        // file that was found is loaded.
        CTextString path;
        const char* parts[] = {"cursor"};
        bool told = false;
        if (builder.GetParser().GetJoinedPathAttribute(attributes, TArray<const char*>(1, parts), path))
        {
            CTextString found;
            cursor = CFilePath::FindExisting(path.GetText(), found)
                         ? LoadSkinCursor(builder, found.GetText(), told)
                         : nullptr;
        }
        else
        {
            // The path could not be built, so the raw attribute value stands in for it in the
            // warning below.
            path.Assign(value);
        }
        // Loading reports through this flag that the skin has already been told, which spares it a
        // second, more general warning about the same cursor.
        if (told)
        {
            return;
        }
        if (cursor == nullptr)
        {
            LogWarning(builder, std::string("'") + path.GetText() +
                                    "': could not load cursor. Using default cursor instead.");
            return;
        }
    }
    // The window keeps its own copy; the share made here goes with this one.
    CSharedCursor shown(cursor);
    window->SetCursor(&shown);
}

// The type is 1 unless the skin asks for "memory" (2) or "none" (0).
void ApplyOffscreenBuffer(IGUIWindow* window, const IXMLAttributeList* attributes)
{
    int type = 1;
    if (AttributeEquals(attributes, "offscreen_type", "memory"))
    {
        type = 2;
    }
    else if (AttributeEquals(attributes, "offscreen_type", "none"))
    {
        type = 0;
    }
    window->SetOffscreenBuffer(type);
    // Read after the type so that it has the last word: "memory" together with
    // anti_flicker="false" ends at 0. The test for presence is needed because an absent attribute
    // does not equal "true" either and would otherwise switch the buffer off.
    if (attributes->GetAttribute("anti_flicker") != nullptr &&
        !AttributeEquals(attributes, "anti_flicker", "true"))
    {
        window->SetOffscreenBuffer(0);
    }
}

/** Creates a widget's window inside the window that was its parent when it was placed. */
class CCreateWindowCommand : public ICommand
{
public:
    // The parent is taken when the command is queued, because the builder's current parent changes
    // as further elements open. The command owns neither window, so both must still exist when it
    // runs.
    CCreateWindowCommand(IGUIWindow* window, IGUIWindow* parent) : m_window(window), m_parent(parent) {}
    void Run() override { m_window->Create(m_parent); }

private:
    IGUIWindow* m_window;
    IGUIWindow* m_parent;
};

/**
 * Run when the skin ends, once the scale's binding is resolved: a log scale
 * over a range that touches or crosses 0 maps linearly (CValueScale), which
 * the skin is told.
 */
class CCheckLogScaleCommand : public ICommand
{
public:
    // The builder and the scale are held by reference and must outlive the command. The location
    // text is moved in, since the caller builds it as a temporary.
    CCheckLogScaleCommand(CSkinBuilder& builder, IValueScale& scale, std::string where)
        : m_builder(builder), m_scale(scale), m_where(std::move(where))
    {
    }
    void Run() override
    {
        const IParamInfo* info = m_scale.GetParamInfo();
        // A scale without parameter information has no range to judge, so nothing is logged.
        if (info == nullptr)
        {
            return;
        }
        const float min = info->GetMin();
        const float max = info->GetMax();
        // The quotient is positive exactly when both ends lie on the same side of 0. A range of 20
        // to 20000 gives 1000 and passes, as does -10 to -1 with 0.1; -10 to 10 gives -1 and is
        // reported, and so is 1 to 0. Testing the minimum first avoids a division by 0.
        if (min != 0.0f && max / min > 0.0f)
        {
            return;
        }
        // Two "%g" numbers of at most 13 characters each and the word between them fit easily.
        char range[80];
        std::snprintf(range, sizeof(range), "%g to %g", static_cast<double>(min), static_cast<double>(max));
        const std::string text = m_where + ": the range of '" + info->GetName() + "' (" + range +
                                 ") touches or crosses 0; using a linear scale";
        m_builder.Log(IMessageLog::LEVEL_WARNING, text.c_str());
    }

private:
    CSkinBuilder& m_builder;
    IValueScale& m_scale;
    std::string m_where;
};

/**
 * A real attribute within low..high: the default when absent or not a
 * number; NaN, an infinity or a value outside is the default or the nearest
 * bound, with a warning.
 */
float ReadRealAttribute(CSkinBuilder& builder, const IXMLAttributeList* attributes, const char* name,
                        float defaultValue, float low, float high)
{
    float value = defaultValue;
    const EAttributeNumber read = ReadFloatAttribute(attributes, name, value);
    // Only a value that was really read is clamped. A non-finite one takes the default, so no
    // comparison with NaN decides the result.
    float used = read == EAttributeNumber::Read ? std::min(std::max(value, low), high) : defaultValue;
    // An absent attribute or a text that is no number falls back to the default silently. With a
    // lower bound of 1, "0.5" gives 1 and a warning.
    if (read == EAttributeNumber::NotFinite || (read == EAttributeNumber::Read && used != value))
    {
        char text[32];
        std::snprintf(text, sizeof(text), "%g", static_cast<double>(used));
        WarnOutOfRange(builder, attributes, name, text);
    }
    return used;
}

/**
 * The attribute as a pixel count; false when absent or no number can be read. `rest` is set when other
 * text than white space follows the number.
 */
bool ReadPixelNumber(const IXMLAttributeList* attributes, const char* name, int64_t& value, bool& rest)
{
    const char* text = attributes != nullptr ? attributes->GetAttribute(name) : nullptr;
    if (text == nullptr)
    {
        return false;
    }
    char* end = nullptr;
    // The integer read comes first because it keeps large numbers exact, and on overflow strtoll
    // stops at the nearest 64-bit limit, which the later clamp brings into range.
    const long long read = std::strtoll(text, &end, 10);
    if (end == text)
    {
        return false;
    }
    value = read;
    // "12px" gives 12 with rest set, while trailing blanks as in "12 " leave it clear.
    rest = end[std::strspn(end, " \t\r\n")] != '\0';
    // A number written as a real ("1e9", "12.5") is taken whole, truncated, rather than up to its first
    // character that is no digit.
    if (*end == '.' || *end == 'e' || *end == 'E')
    {
        double whole = 0.0;
        const int32_t consumed = ParseDouble(text, whole);
        // The first answer was taken at the '.' or the 'e', so it has to be worked out again from
        // where the whole real number ends. "12.5" thus ends with the value 12 and rest clear.
        rest = text[consumed + static_cast<int32_t>(std::strspn(text + consumed, " \t\r\n"))] != '\0';
        float real = 0.0f;
        switch (ReadFloatAttribute(attributes, name, real))
        {
        case EAttributeNumber::Read:
            // The bounds lie just inside the 64-bit range of about 9.22e18, since converting a
            // floating-point value beyond that range is undefined.
            value = static_cast<int64_t>(std::min(std::max(static_cast<double>(real), -9.0e18), 9.0e18));
            break;
        case EAttributeNumber::NotFinite:
            // A number too large for a float becomes the extreme of its own sign, so that the
            // clamp picks the right bound. The integer part gives the sign; when it is 0, as in
            // "-0.5e999", the sign has to be looked up in the text because an integer 0 does not
            // carry one.
            value = read < 0 || (read == 0 && std::strchr(text, '-') != nullptr) ? INT64_MIN : INT64_MAX;
            break;
        default:
            break;
        }
    }
    return true;
}

/** Within `low` and the screen; a value out of range, or one that other text follows, with a warning. */
int32_t ClampPixels(CSkinBuilder& builder, const IXMLAttributeList* attributes, const char* name,
                    int64_t value, int64_t low, bool rest)
{
    const SGUISize screen = SkinLimits::ScreenSize();
    // A width is limited by the screen's width and a height by its height; other names, such as
    // margins and positions, may reach the longer side.
    const int32_t high = std::strcmp(name, "width") == 0    ? screen.width
                         : std::strcmp(name, "height") == 0 ? screen.height
                                                            : std::max(screen.width, screen.height);
    // The lower bound is narrowed to the screen too. On a 1920 by 1080 screen, a low of
    // -kMaxPixels becomes -1920 if that limit is the larger one, while a low of 0 stays 0.
    const int32_t used = ClampInteger(value, std::max<int64_t>(low, -high), high);
    if (used != value)
    {
        WarnOutOfRangeNumber(builder, attributes, name, used);
    }
    else if (rest)
    {
        const char* text = attributes->GetAttribute(name);
        const std::string line = std::string(builder.GetElementName()) + ", " + name + " '" + text +
                                 "': not a number of pixels, using " + std::to_string(used);
        builder.Log(IMessageLog::LEVEL_WARNING, line.c_str());
    }
    return used;
}

/** '#' and six hexadecimal digits, all of the text. */
bool IsColorText(const char* text)
{
    if (text[0] != '#')
    {
        return false;
    }
    for (int i = 1; i <= 6; ++i)
    {
        if (std::isxdigit(static_cast<unsigned char>(text[i])) == 0)
        {
            return false;
        }
    }
    return text[7] == '\0';
}
} // namespace

// The text appears as it was written, beside the value used instead, for example: width '99999':
// out of range, using 1920. An absent attribute shows as empty quotes.
void WarnOutOfRange(CSkinBuilder& builder, const IXMLAttributeList* attributes, const char* name,
                    const char* used)
{
    const char* text = attributes->GetAttribute(name);
    const std::string line = std::string(builder.GetElementName()) + ", " + name + " '" +
                             (text != nullptr ? text : "") + "': out of range, using " + used;
    builder.Log(IMessageLog::LEVEL_WARNING, line.c_str());
}

// The result -1 means that the skin gives no size. A written "-1" means the same and causes no
// warning, whereas "-5" is clamped to 0 with one.
int32_t ReadSizeAttribute(CSkinBuilder& builder, const IXMLAttributeList* attributes, const char* name)
{
    int64_t value = -1;
    bool rest = false;
    if (!ReadPixelNumber(attributes, name, value, rest) || value == -1)
    {
        return -1;
    }
    // "50%" is also a relative size, which the placement reads.
    const char* text = attributes->GetAttribute(name);
    const size_t length = std::strlen(text);
    // The number has been read, so the text exists. For "50%" the '%' must not count as stray
    // text, or each relative size would bring a warning.
    const bool relative = length > 0 && text[length - 1] == '%';
    return ClampPixels(builder, attributes, name, value, 0, rest && !relative);
}

// The default is returned as given, without being held to the bounds or the screen. Unlike in
// ReadSizeAttribute, -1 has no special meaning here.
int32_t ReadPixelAttribute(CSkinBuilder& builder, const IXMLAttributeList* attributes, const char* name,
                           int32_t defaultValue, int32_t low)
{
    int64_t value = defaultValue;
    bool rest = false;
    if (!ReadPixelNumber(attributes, name, value, rest))
    {
        return defaultValue;
    }
    return ClampPixels(builder, attributes, name, value, low, rest);
}

// Only a number that was read is held to low..high. The default passes unchecked, so a caller may
// use a value of its own choosing as the sign that the attribute is absent.
int32_t ReadCountAttribute(CSkinBuilder& builder, const IXMLAttributeList* attributes, const char* name,
                           int32_t defaultValue, int32_t low, int32_t high)
{
    int32_t value = defaultValue;
    if (!ReadIntegerAttribute(attributes, name, value))
    {
        return defaultValue;
    }
    const int32_t used = std::min(std::max(value, low), high);
    if (used != value)
    {
        WarnOutOfRangeNumber(builder, attributes, name, used);
    }
    return used;
}

// The screen is asked on each call, so a changed resolution counts at once. Each side is at least
// 1, even if the system reports 0, and at most kMaxPixels, so the bounds made from it are never
// reversed.
SGUISize SkinLimits::ScreenSize()
{
    const auto side = [](int pixels) { return std::min(std::max(pixels, 1), SkinLimits::kMaxPixels); };
    return SGUISize{side(GetSystemMetrics(SM_CXSCREEN)), side(GetSystemMetrics(SM_CYSCREEN))};
}

// Dividing in double rounds to float just once; a multiplication by 0.01f would start from a
// factor that is already rounded.
float Percent(float value)
{
    return static_cast<float>(static_cast<double>(value) / 100.0);
}

// The font comes in with the values the element inherits, and an absent attribute or an unknown
// keyword leaves its property alone. The escapement is the exception: it is set in any case, to 0
// when absent, so a rotation is not inherited from the surrounding element.
void ReadFontAttributes(CSkinBuilder& builder, const IXMLAttributeList* attributes, IFont& font)
{
    if (const char* face = attributes->GetAttribute("font_face"))
    {
        font.SetFaceName(face);
    }
    int32_t size = 0;
    // Relative sizes start from the font's present height, so with an inherited height of 20,
    // "150%" gives 30. The width below works in the same way from the present width.
    if (ReadFontSize(builder, attributes, "font_height", font.GetHeight(), size))
    {
        font.SetHeight(size);
    }
    if (ReadFontSize(builder, attributes, "font_width", font.GetWidth(), size))
    {
        font.SetWidth(size);
    }
    if (AttributeEquals(attributes, "font_weight", "bold"))
    {
        // 700 and 400 are the usual weights of bold and normal text on the GDI scale.
        font.SetWeight(700);
    }
    else if (AttributeEquals(attributes, "font_weight", "normal"))
    {
        font.SetWeight(400);
    }
    if (AttributeEquals(attributes, "text_decoration", "underline"))
    {
        font.SetUnderline(true);
    }
    else if (AttributeEquals(attributes, "text_decoration", "none"))
    {
        font.SetUnderline(false);
    }
    if (AttributeEquals(attributes, "font_style", "italic"))
    {
        font.SetItalic(true);
    }
    else if (AttributeEquals(attributes, "font_style", "normal"))
    {
        font.SetItalic(false);
    }
    // Maps each keyword to the number the font takes for its quality. A keyword without a row here
    // matches nothing, so the inherited quality stays.
    static const struct
    {
        const char* keyword;
        int32_t kind;
    } s_qualities[] = {{"cleartype", 2}, {"anti_alias", 1}, {"no_anti_alias", 3}, {"default", 0}};
    for (const auto& quality : s_qualities)
    {
        if (AttributeEquals(attributes, "font_quality", quality.keyword))
        {
            font.SetQuality(quality.kind);
        }
    }
    // As written: the font keeps within what its record holds.
    font.SetEscapement(GetFloatAttribute(attributes, "font_escapement", 0.0f));
}

// Has to name exactly the attributes that ReadFontAttributes looks at, including those passed on
// to ReadFontSize.
AttributeNames FontAttributeNames()
{
    return {"font_face",       "font_height", "font_width",   "font_weight",
            "text_decoration", "font_style",  "font_quality", "font_escapement"};
}

SRGBColor ReadColorAttribute(CSkinBuilder& builder, const IXMLAttributeList* attributes, const char* name,
                             const SRGBColor& defaultColor)
{
    // The attribute reader decides the colour even when the text lacks the strict form, and the
    // current colour is its default.
    const CRGBColor read = GetColorAttribute(
        attributes, name, CRGBColor{defaultColor.red, defaultColor.green, defaultColor.blue});
    const char* text = attributes->GetAttribute(name);
    // The form is checked only to warn. An absent attribute is no mistake and stays silent, and
    // the warning shows the colour that was really taken.
    if (text != nullptr && !IsColorText(text))
    {
        // Room for the '#', six digits and the terminator.
        char used[8];
        std::snprintf(used, sizeof(used), "#%02X%02X%02X", read.red, read.green, read.blue);
        const std::string line = std::string(builder.GetElementName()) + ", " + name + " '" + text +
                                 "': not a colour of the form #RRGGBB, using " + used;
        builder.Log(IMessageLog::LEVEL_WARNING, line.c_str());
    }
    return SRGBColor{read.red, read.green, read.blue};
}

// Call this before the element's label is set up, since labels copy the builder's current font and
// colour. One font and one colour are pushed on each call, even when the element has no style
// attribute, so the two stacks stay level.
void PushElementStyle(CSkinBuilder& builder, const IXMLAttributeList* attributes)
{
    // A copy is changed rather than the current font, which the surrounding element still uses.
    // The builder owns the copy once it is pushed.
    auto font = std::make_unique<CFont>(static_cast<const IFont&>(builder.GetFont()));
    ReadFontAttributes(builder, attributes, *font);
    builder.PushFont(std::move(font));
    builder.PushTextColor(ReadColorAttribute(builder, attributes, "text_color", builder.GetTextColor()));
}

AttributeNames StyleAttributeNames()
{
    return JoinNames({FontAttributeNames(), {"text_color"}});
}

void ApplyWindowAttributes(CSkinBuilder& builder, IGUIWindow* window, const IXMLAttributeList* attributes,
                           bool sensitiveByDefault)
{
    // The rules go first, since they must be in place before the window is created, and the
    // attributes that follow are applied on top of them.
    ApplyGenerationRules(builder.GetGenerationRules(), *window);
    // Only the word that contradicts the default changes it. A sensitive window is switched off by
    // "false" alone and an insensitive one switched on by "true" alone, so a misspelt value keeps
    // the default.
    window->SetMouseSensitive(sensitiveByDefault ? !AttributeEquals(attributes, "mouse_sensitive", "false")
                                                 : AttributeEquals(attributes, "mouse_sensitive", "true"));
    ApplyCursor(builder, window, attributes);
    // An absent attribute keeps what the widget's own code has set; if present, any value other
    // than "false" shows the window. auto_focus below follows the same rule.
    if (attributes->GetAttribute("visible") != nullptr)
    {
        window->SetVisible(!AttributeEquals(attributes, "visible", "false"));
    }
    if (attributes->GetAttribute("auto_focus") != nullptr)
    {
        window->SetAutoFocus(!AttributeEquals(attributes, "auto_focus", "false"));
    }
    ApplyOffscreenBuffer(window, attributes);
    // The window's deletion notifier goes along, so that what is bound to the enabled state can
    // learn when the window goes.
    builder.GetModelBuilder().ReadEnabledAttribute(attributes, *window, DeletionNotifierOf(window));
    const char* opacity = attributes->GetAttribute("opacity");
    if (opacity != nullptr && opacity[0] != '\0')
    {
        // "50%" and "0.5" both give 0.5, while "50" without the sign is clamped to 1, without a
        // warning. Each branch has the fallback that means fully opaque in its own unit.
        const float value = strchr(opacity, '%') != nullptr
                                ? Percent(GetFloatAttribute(attributes, "opacity", 100.0f))
                                : GetFloatAttribute(attributes, "opacity", 1.0f);
        window->GetOpacity()->SetOpacity(Clamp(value, 0.0f, 1.0f));
    }
    if (const char* id = NonEmptyId(attributes))
    {
        PublishWindowProperties(builder, window, id);
    }
}

AttributeNames WindowAttributeNames()
{
    return {"mouse_sensitive", "cursor", "offscreen_type", "anti_flicker", "visible", "auto_focus", "enabled",
            "opacity",         "id"};
}

void ApplyTextLabelAttributes(CSkinBuilder& builder, CGUITextLabel& label,
                              const IXMLAttributeList* attributes)
{
    // The label gets its own copy of the style in force now, so an element's own font and colour
    // reach it only if PushElementStyle has run before.
    label.GetFont().CopyFrom(builder.GetFont());
    label.SetTextColor(builder.GetTextColor());
    STextFormat& format = label.GetFormat();
    // The flags are built up from 0 and replace those the label had. Text stays on a single line
    // unless the skin asks for "multiline", independently of "word_break".
    uint8_t flags = 0;
    if (!AttributeEquals(attributes, "multiline", "true"))
    {
        flags |= STextFormat::SINGLE_LINE;
    }
    if (AttributeEquals(attributes, "word_break", "true"))
    {
        flags |= STextFormat::WORD_BREAK;
    }
    format.flags = flags;
    format.vertical = ReadAlignment(attributes, "text_v_align", "top", "bottom");
    format.horizontal = ReadAlignment(attributes, "text_h_align", "left", "right");
    // Sizing comes last because the space a text takes depends on the font and the line flags set
    // above.
    label.AutoSize();
}

AttributeNames TextLabelAttributeNames()
{
    return {"multiline", "word_break", "text_v_align", "text_h_align"};
}

void ReadValueFormatAttributes(CSkinBuilder& builder, const IXMLAttributeList* attributes,
                               IParamTextFormatter& formatter)
{
    if (const char* text = attributes->GetAttribute("value_format"))
    {
        // The attribute holds only the middle part of a number format, so ".2" becomes "%.2f" and
        // 1.5 is shown as 1.50.
        const std::string format = std::string("%") + text + "f";
        // The text comes from the skin and ends up as a format string, so it must begin with a
        // flag, digit or point and then pass the check of the whole format. The test for an empty
        // text cannot be dropped: strchr also finds the terminator, so an empty text would pass as
        // a listed character.
        if (text[0] != '\0' && strchr(".+- 0123456789", text[0]) != nullptr &&
            CValueFormatter::IsSafeNumberFormat(format.c_str()))
        {
            formatter.SetNumberFormat(format.c_str());
        }
        else
        {
            LogWarning(builder, std::string(builder.GetElementName()) + ", '" + text +
                                    "' : Invalid value format. Using default.");
        }
    }
    if (const char* content = attributes->GetAttribute("content"))
    {
        formatter.SetTemplate(content);
    }
    // Set in any case, so an absent attribute switches the prefixes off, whereas an absent format
    // or content leaves the formatter's own.
    formatter.SetSIPrefixes(AttributeEquals(attributes, "value_suffix", "true"));
}

AttributeNames ValueFormatAttributeNames()
{
    return {"value_format", "content", "value_suffix"};
}

// Sets up one axis of a control, meter or curve and, if the element has an id, publishes its
// properties. The prefix tells the axes of one element apart, as in "x_zoom" and "y_zoom". The
// settings come before the publication because the descriptions read their defaults back from the
// scale.
void ReadValueScaleAttributes(CSkinBuilder& builder, const IXMLAttributeList* attributes, IValueScale& scale,
                              IBoolState& reverse, const char* prefix, INotifier* targetGone,
                              EScaleOwner owner)
{
    const bool older =
        builder.GetGenerationRules().valueScaleAttributes == SGenerationRules::EValueScaleAttributes::Older;
    const std::string countName = Prefixed(prefix, "positions_count");
    // -1 stands for an absent attribute and leaves the scale's own count. The lower bound is the
    // smallest integer, so a small count is not altered here; a written "-1" has the same effect
    // as none.
    const int32_t count = ReadCountAttribute(builder, attributes, countName.c_str(), -1, INT32_MIN,
                                             SkinLimits::kMaxPositionsCount);
    if (count != -1)
    {
        scale.SetPositionsCount(count);
    }
    scale.SetResponseCurve(ParseResponseFunctionName(attributes, Prefixed(prefix, "response_curve").c_str()));
    builder.GetModelBuilder().ReadReverseAttribute(attributes, prefix, reverse, targetGone);
    // The older rules also accept a zoom below 1, even a negative one; the current rules raise it
    // to 1 with a warning.
    scale.SetZoom(ReadRealAttribute(builder, attributes, Prefixed(prefix, "zoom").c_str(), 1.0f,
                                    older ? -SkinLimits::kMaxZoom : 1.0f, SkinLimits::kMaxZoom));
    scale.SetOffset(ReadRealAttribute(builder, attributes, Prefixed(prefix, "offset").c_str(), 0.0f,
                                      -SkinLimits::kMaxOffset, SkinLimits::kMaxOffset));
    if (!older)
    {
        scale.SetZoomPositions(
            !AttributeEquals(attributes, Prefixed(prefix, "zoom_positions").c_str(), "false"));
        const std::string scaleName = Prefixed(prefix, "scale");
        const bool logarithm = AttributeEquals(attributes, scaleName.c_str(), "log");
        scale.SetExponential(logarithm);
        if (logarithm)
        {
            // The scale may not be bound to its parameter yet, so its range can be judged only
            // when the pending commands run. The scale must still exist then.
            builder.AddPendingCommand(new CCheckLogScaleCommand(
                builder, scale, std::string(builder.GetElementName()) + ", " + scaleName + " 'log'"));
        }
    }
    const char* id = NonEmptyId(attributes);
    if (id == nullptr)
    {
        return;
    }
    // An older control gets one fixed description that does not depend on its settings, and
    // returns before max_zoom is read.
    if (older && owner == EScaleOwner::Control)
    {
        PublishScaleProperties(builder, &scale, id, prefix,
                               SScaleDescriptions{true, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f}, targetGone);
        return;
    }
    // A floor of 1 keeps the published zoom range from being reversed: a max_zoom of "0.5" becomes
    // 1, silently. This is the upper end of the description only; the zoom set above was limited
    // by kMaxZoom.
    const float maxZoom = Clamp(GetFloatAttribute(attributes, Prefixed(prefix, "max_zoom").c_str(), 10.0f),
                                1.0f, SkinLimits::kMaxZoom);
    // The zoom's description starts at the zoom's own floor, not 0.
    const SScaleDescriptions descriptions =
        older ? SScaleDescriptions{false, 0.0f, 1.0f, maxZoom, 1.0f, 0.0f}
              : SScaleDescriptions{true,
                                   static_cast<float>(scale.GetScalePositionsCount()),
                                   1.0f,
                                   maxZoom,
                                   scale.GetZoom(),
                                   scale.GetOffset()};
    PublishScaleProperties(builder, &scale, id, prefix, descriptions, targetGone);
}

// A CValueScale is both the scale and the state that "reverse" switches, so it is passed twice,
// once under each interface. Its mapping rules are applied first, before any attribute sets a
// value under them.
void ReadValueScaleAttributes(CSkinBuilder& builder, const IXMLAttributeList* attributes, CValueScale& scale,
                              const char* prefix, INotifier* targetGone, EScaleOwner owner)
{
    ApplyGenerationRules(builder.GetGenerationRules(), scale);
    ReadValueScaleAttributes(builder, attributes, static_cast<IValueScale&>(scale),
                             static_cast<IBoolState&>(scale), prefix, targetGone, owner);
}

AttributeNames ValueScaleAttributeNames(const char* prefix)
{
    // Each axis has its names written out, so a new scale attribute needs an entry in all four
    // rows.
    static const struct
    {
        const char* prefix;
        AttributeNames names;
    } s_axes[] = {{"",
                   {"positions_count", "response_curve", "reverse", "zoom", "offset", "zoom_positions",
                    "scale", "max_zoom"}},
                  {"x_",
                   {"x_positions_count", "x_response_curve", "x_reverse", "x_zoom", "x_offset",
                    "x_zoom_positions", "x_scale", "x_max_zoom"}},
                  {"y_",
                   {"y_positions_count", "y_response_curve", "y_reverse", "y_zoom", "y_offset",
                    "y_zoom_positions", "y_scale", "y_max_zoom"}},
                  {"z_",
                   {"z_positions_count", "z_response_curve", "z_reverse", "z_zoom", "z_offset",
                    "z_zoom_positions", "z_scale", "z_max_zoom"}}};
    for (const auto& axis : s_axes)
    {
        // The prefix must not be null here, although Prefixed accepts that. A prefix without a row
        // yields just "id".
        if (std::strcmp(axis.prefix, prefix) == 0)
        {
            return JoinNames({axis.names, {"id"}});
        }
    }
    return {"id"};
}

void ReadMeterAttributes(CSkinBuilder& builder, const IXMLAttributeList* attributes,
                         CParamFunctionValue& meter, INotifier* targetGone)
{
    // A meter has a single axis, so its scale attributes carry no prefix. They are read even when
    // the element has no id; only the publication of the value below needs one.
    ReadValueScaleAttributes(builder, attributes, static_cast<CValueScale&>(meter), "", targetGone);
    const char* id = NonEmptyId(attributes);
    if (id == nullptr)
    {
        return;
    }
    typedef TCallbackParam<CParamFunctionValue, float> Value;
    Value::SCallbacks value;
    // The callbacks capture nothing and receive the meter as an argument. No setter is given,
    // which fits the read-only access under which the value is published, with a range of 0 to 1.
    value.get = [](CParamFunctionValue& target) { return target.GetValue(); };
    value.valueNotifier = [](CParamFunctionValue& target) { return target.GetPositionNotifier(); };
    value.beginNotifier = [](CParamFunctionValue& target) { return target.GetBeginChangeNotifier(); };
    value.endNotifier = [](CParamFunctionValue& target) { return target.GetEndChangeNotifier(); };
    // The older skins describe the value with the default 1, whatever it is when the skin is built.
    const bool older =
        builder.GetGenerationRules().valueScaleAttributes == SGenerationRules::EValueScaleAttributes::Older;
    PublishProperty<CParamFunctionValue, float>(builder, PropertyName(id, ".value").GetText(), &meter, value,
                                                EPropertyAccess::ReadOnly, ParamTypeReal, 0.0f, 1.0f,
                                                older ? 1.0f : meter.GetValue(), targetGone);
}

AttributeNames MeterAttributeNames()
{
    return ValueScaleAttributeNames("");
}

// The horizontal alignment is the first argument and the vertical one the second. Without the
// attributes both are 1, the middle value.
void ReadInternalAlignment(const IXMLAttributeList* attributes, IGUILayoutContainer& container)
{
    container.SetAlignment(ReadAlignment(attributes, "internal_h_align", "left", "right"),
                           ReadAlignment(attributes, "internal_v_align", "top", "bottom"));
}

AttributeNames InternalAlignmentAttributeNames()
{
    return {"internal_h_align", "internal_v_align"};
}

LayoutPlacement ReadLayoutPlacement(CSkinBuilder& builder, const IXMLAttributeList* attributes)
{
    LayoutPlacement placement;
    placement.hAlign = ReadAlignment(attributes, "h_align", "left", "right");
    placement.vAlign = ReadAlignment(attributes, "v_align", "top", "bottom");
    // The flag tells a written position of 0 from no position. A text that is no number still sets
    // it, and the position is then 0.
    placement.hasHPosition = attributes->GetAttribute("h_position") != nullptr;
    // Positions may be negative, unlike sizes and margins; ClampPixels narrows the range further
    // to the screen's longer side.
    placement.hPosition = ReadPixelAttribute(builder, attributes, "h_position", 0, -SkinLimits::kMaxPixels);
    placement.hasVPosition = attributes->GetAttribute("v_position") != nullptr;
    placement.vPosition = ReadPixelAttribute(builder, attributes, "v_position", 0, -SkinLimits::kMaxPixels);
    // Only a size with a '%' counts here: "50%" gives 0.5, while "200" gives -1 and is left to
    // ReadSizeAttribute as a pixel count.
    placement.relativeWidth = ReadRelativeSize(attributes, "width");
    placement.relativeHeight = ReadRelativeSize(attributes, "height");
    return placement;
}

AttributeNames PlacementAttributeNames()
{
    return {"h_align", "v_align", "h_position", "v_position", "width", "height"};
}

// Opens the layout item for a widget and makes the widget's window the parent for the elements
// inside it. The caller says which sides size themselves, and whether the preferred size is to be
// fixed.
void PlaceWidget(CSkinBuilder& builder, const IXMLAttributeList* attributes, IGUIWindow* window,
                 const SGUISize& preferred, bool autoWidth, bool autoHeight, bool setSize)
{
    int32_t orientation = 1;
    if (AttributeEquals(attributes, "layout_type", "row"))
    {
        orientation = 0;
    }
    else if (AttributeEquals(attributes, "layout_type", "layer_stack"))
    {
        orientation = 2;
    }
    // "margin" serves as the default for both directions: with margin 4 and h_margin 10, the
    // horizontal margin is 10 and the vertical one 4.
    const int32_t margin = ReadPixelAttribute(builder, attributes, "margin", 0);
    const int32_t hMargin = ReadPixelAttribute(builder, attributes, "h_margin", margin);
    const int32_t vMargin = ReadPixelAttribute(builder, attributes, "v_margin", margin);
    const int32_t spacing = ReadPixelAttribute(builder, attributes, "spacing", 0);
    auto* layout = new CGUIWindowLayout(window, hMargin, vMargin, spacing, orientation);
    ApplyGenerationRules(builder.GetGenerationRules(), *layout);
    layout->SetAutoWidth(autoWidth);
    layout->SetAutoHeight(autoHeight);
    // When both sides are automatic there is nothing to fix; with one automatic side, the
    // preferred size still goes in for the sake of the other.
    if (!(autoWidth && autoHeight) && setSize)
    {
        layout->SetFixedSize(preferred);
    }
    ReadInternalAlignment(attributes, *layout);
    IGUIWindow* skinWindow = &builder.GetSkinWindow();
    // The skin window is the root and is not created from here. Any other window is created later
    // by the queued command, inside the parent that is current at this point.
    if (window != skinWindow)
    {
        builder.AddPendingCommand(new CCreateWindowCommand(window, builder.GetParentWindow()));
    }
    builder.OpenLayout(layout, ReadLayoutPlacement(builder, attributes));
    // This must follow the queued command, which asks for the current parent: pushed earlier, the
    // window would be created inside itself.
    builder.PushParentWindow(window);
}

// Joins the names read by PlaceWidget itself with those of the two helpers it calls, so an
// attribute added to a helper belongs in the helper's own list.
AttributeNames WidgetLayoutAttributeNames()
{
    return JoinNames({{"layout_type", "margin", "h_margin", "v_margin", "spacing"},
                      InternalAlignmentAttributeNames(),
                      PlacementAttributeNames()});
}

IGUIWindow* GetCurrentParentWindow(CSkinBuilder& builder)
{
    return builder.GetParentWindow();
}
