#pragma once

/**
 * Whether a control reads the value-mapping attributes (value scale, fine
 * ratio) and publishes what derives from them, or keeps the defaults that
 * apply when they are absent (a revision whose element has none).
 */
enum class EValueMapping
{
    Read,
    Defaults
};
