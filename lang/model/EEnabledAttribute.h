#pragma once

/**
 * What an "enabled" attribute of "false" does to the object that an element switches on or off, and the
 * default its published ".enabled" parameter describes.
 */
enum class EEnabledAttribute
{
    /** Switches it off; any other value, or none, switches it on. ".enabled" defaults to the state. */
    SwitchesOff,
    /**
     * Calls nothing, so the object keeps the state it was made with (a widget stays enabled, a link
     * stays off); any other value, or none, switches it on. ".enabled" defaults to 1 whatever the state.
     */
    CallsNothing
};
