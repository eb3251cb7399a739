#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

/**
 * The decoded pixels one editor's skin may hold, all its pictures together:
 * each picture (a file, or a picture combined with its mask) is charged
 * once, by its key, before it is decoded, and refused when it would take
 * the total past the limit. Skins are outside input, and a few bytes of a
 * run-length BMP can declare hundreds of megabytes of pixels. One skin
 * build uses one budget on the GUI thread.
 */
class CImageBudget
{
public:
    /** 64 MiB: a full-screen background and every control's strips of a large skin fit easily. */
    static constexpr uint64_t kDefaultBytes = uint64_t{64} << 20;

    explicit CImageBudget(uint64_t limit = kDefaultBytes) : m_limit(limit) {}

    /**
     * Charges `bytes` under `key`; true when they fit or the key was
     * charged before (a picture that several widgets share costs once).
     */
    bool Charge(const std::string& key, uint64_t bytes);
    uint64_t GetLimit() const { return m_limit; }
    /** What the charged pictures take together. */
    uint64_t GetCharged() const { return m_charged; }
    /** Forgets every charge (the pictures were let go). */
    void Clear();

private:
    uint64_t m_limit;
    uint64_t m_charged = 0;
    std::set<std::string> m_keys;
};
