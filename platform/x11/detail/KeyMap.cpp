/*
 * Turns an X key into a Win32 virtual-key number by trying the key's meaning first and its
 * position second. VirtualKeyOf sifts out the level-choosing keys, lets the typed keysym decide
 * for the keypad, then looks up the unshifted keysym, the keycode and finally the typed keysym.
 * The lookups use constant tables and arithmetic on contiguous keysym ranges and keep no state,
 * with 0 meaning that nothing matched.
 */
#include "platform/x11/detail/KeyMap.h"

#include <X11/keysym.h>

#include <iterator>

namespace x11
{
namespace detail
{

namespace
{

// One keysym with its virtual key. Several keysyms may share a number, as left and right Shift
// both give 0x10.
struct KeyName
{
    KeySym keysym;
    unsigned virtualKey;
};

// Virtual-key numbers as Win32 defines them.
constexpr KeyName kNamedKeys[] = {
    {XK_BackSpace, 0x08},   {XK_Tab, 0x09},          {XK_ISO_Left_Tab, 0x09}, {XK_Return, 0x0D},
    {XK_KP_Enter, 0x0D},    {XK_Pause, 0x13},        {XK_Caps_Lock, 0x14},    {XK_Escape, 0x1B},
    {XK_space, 0x20},       {XK_KP_Space, 0x20},     {XK_Prior, 0x21},        {XK_Next, 0x22},
    {XK_End, 0x23},         {XK_Home, 0x24},         {XK_Left, 0x25},         {XK_Up, 0x26},
    {XK_Right, 0x27},       {XK_Down, 0x28},         {XK_Print, 0x2C},        {XK_Insert, 0x2D},
    {XK_Delete, 0x2E},      {XK_Help, 0x2F},         {XK_Super_L, 0x5B},      {XK_Super_R, 0x5C},
    {XK_Menu, 0x5D},        {XK_KP_Multiply, 0x6A},  {XK_KP_Add, 0x6B},       {XK_KP_Separator, 0x6C},
    {XK_KP_Subtract, 0x6D}, {XK_KP_Decimal, 0x6E},   {XK_KP_Divide, 0x6F},    {XK_Num_Lock, 0x90},
    {XK_Scroll_Lock, 0x91}, {XK_Shift_L, 0x10},      {XK_Shift_R, 0x10},      {XK_Control_L, 0x11},
    {XK_Control_R, 0x11},   {XK_Alt_L, 0x12},        {XK_Alt_R, 0x12},        {XK_Meta_L, 0x12},
    {XK_Meta_R, 0x12},      {XK_KP_Home, 0x24},      {XK_KP_Left, 0x25},      {XK_KP_Up, 0x26},
    {XK_KP_Right, 0x27},    {XK_KP_Down, 0x28},      {XK_KP_Prior, 0x21},     {XK_KP_Next, 0x22},
    {XK_KP_End, 0x23},      {XK_KP_Begin, 0x0C},     {XK_KP_Insert, 0x2D},    {XK_KP_Delete, 0x2E},
    {XK_semicolon, 0xBA},   {XK_equal, 0xBB},        {XK_comma, 0xBC},        {XK_minus, 0xBD},
    {XK_period, 0xBE},      {XK_slash, 0xBF},        {XK_grave, 0xC0},        {XK_bracketleft, 0xDB},
    {XK_backslash, 0xDC},   {XK_bracketright, 0xDD}, {XK_apostrophe, 0xDE},
};

// One physical position with the virtual key it stands for when the keysym has none.
struct KeyPlace
{
    unsigned keycode;
    unsigned virtualKey;
};

// The keys of a PC keyboard by their place (evdev keycodes, as X numbers them, plus 8), named as on a US
// keyboard: what Windows does for a key whose layout types no Latin letter or digit.
constexpr KeyPlace kPlacedKeys[] = {
    {10, '1'}, {11, '2'},  {12, '3'},  {13, '4'},  {14, '5'},  {15, '6'},  {16, '7'},  {17, '8'},
    {18, '9'}, {19, '0'},  {20, 0xBD}, {21, 0xBB}, {24, 'Q'},  {25, 'W'},  {26, 'E'},  {27, 'R'},
    {28, 'T'}, {29, 'Y'},  {30, 'U'},  {31, 'I'},  {32, 'O'},  {33, 'P'},  {34, 0xDB}, {35, 0xDD},
    {38, 'A'}, {39, 'S'},  {40, 'D'},  {41, 'F'},  {42, 'G'},  {43, 'H'},  {44, 'J'},  {45, 'K'},
    {46, 'L'}, {47, 0xBA}, {48, 0xDE}, {49, 0xC0}, {51, 0xDC}, {52, 'Z'},  {53, 'X'},  {54, 'C'},
    {55, 'V'}, {56, 'B'},  {57, 'N'},  {58, 'M'},  {59, 0xBC}, {60, 0xBE}, {61, 0xBF}, {94, 0xE2},
};

// Letters of either case give the capital's code: XK_c becomes 0x43. Capitals and digits pass
// unchanged because their keysyms equal their ASCII codes, which are also their virtual keys.
unsigned ByName(KeySym keysym)
{
    if (keysym >= XK_a && keysym <= XK_z)
    {
        return static_cast<unsigned>('A' + (keysym - XK_a));
    }
    if (keysym >= XK_A && keysym <= XK_Z)
    {
        return static_cast<unsigned>(keysym);
    }
    if (keysym >= XK_0 && keysym <= XK_9)
    {
        return static_cast<unsigned>(keysym);
    }
    // Keypad digits keep numbers apart from the top row: XK_KP_5 gives 0x65, XK_5 gives 0x35.
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
    {
        return static_cast<unsigned>(0x60 + (keysym - XK_KP_0));
    }
    // The function keysyms are consecutive, so F5 gives 0x70 + 4 = 0x74.
    if (keysym >= XK_F1 && keysym <= XK_F24)
    {
        return static_cast<unsigned>(0x70 + (keysym - XK_F1));
    }
    for (const KeyName& key : kNamedKeys)
    {
        if (key.keysym == keysym)
        {
            return key.virtualKey;
        }
    }
    return 0;
}

// The range covers the keypad's arrows, operators and Enter as well as its digits.
bool IsKeypad(KeySym keysym)
{
    return keysym >= XK_KP_Space && keysym <= XK_KP_9;
}

} // namespace

unsigned VirtualKeyOf(KeySym unshifted, KeySym typed, unsigned keycode)
{
    // Tested first, since a fallback below could otherwise give such a key a number through its
    // other keysym or its place.
    if (unshifted == XK_ISO_Level3_Shift || unshifted == XK_Mode_switch || typed == XK_ISO_Level3_Shift ||
        typed == XK_Mode_switch)
    {
        return 0;
    }
    // The keypad gives digits or arrows as Num Lock says, which only the typed keysym knows.
    if (IsKeypad(typed))
    {
        // Returns even when the result is 0; a keypad key is not looked up by place.
        return ByName(typed);
    }
    // The unshifted keysym keeps the number stable under Shift: Shift+1 on a US layout types an
    // exclamation mark but still gives '1'. Meaning also goes before place: the German Z key,
    // keycode 29, gives 'Z', not the 'Y' of the table.
    if (unsigned key = ByName(unshifted))
    {
        return key;
    }
    // Reached when the first keysym has no number. Keycode 38 on a Russian layout types a Cyrillic
    // letter and gives 'A'; keycode 10 on a French one types an ampersand and gives '1'.
    for (const KeyPlace& place : kPlacedKeys)
    {
        if (place.keycode == keycode)
        {
            return place.virtualKey;
        }
    }
    // Last resort for a key outside the table, whose shifted meaning may still have a number.
    return ByName(typed);
}

} // namespace detail
} // namespace x11
