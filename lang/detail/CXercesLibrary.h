#pragma once

/**
 * Xerces-C initialisation for the whole process. The first Acquire
 * initialises the library once and keeps that initialisation until the
 * process (or this library) unloads; every Acquire adds one nested
 * initialisation that its Release ends, so the per-parse pairs never
 * terminate the library under another thread's parse. Thread-safe.
 */
class CXercesLibrary
{
public:
    /** False (and nothing to release) when the library cannot be initialised. */
    static bool Acquire();
    static void Release();
};
