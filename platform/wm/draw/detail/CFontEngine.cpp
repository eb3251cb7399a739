#include "platform/wm/draw/detail/CFontEngine.h"
#include "platform/wm/Immortal.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

namespace wm
{
namespace detail
{

namespace
{

constexpr double kPi = 3.14159265358979323846;

/** Windows face names and the installed families that stand in for them. */
const std::pair<const char*, const char*> kSubstitutes[] = {
    {"", "DejaVu Sans"},
    {"ms shell dlg", "DejaVu Sans"},
    {"ms shell dlg 2", "DejaVu Sans"},
    {"ms sans serif", "DejaVu Sans"},
    {"microsoft sans serif", "DejaVu Sans"},
    {"system", "DejaVu Sans"},
    {"tahoma", "DejaVu Sans"},
    {"segoe ui", "DejaVu Sans"},
    {"arial", "DejaVu Sans"},
    {"verdana", "DejaVu Sans"},
    {"helvetica", "DejaVu Sans"},
    {"courier", "DejaVu Sans Mono"},
    {"courier new", "DejaVu Sans Mono"},
    {"consolas", "DejaVu Sans Mono"},
    {"lucida console", "DejaVu Sans Mono"},
    {"times new roman", "DejaVu Serif"},
    {"georgia", "DejaVu Serif"},
};

std::string Lower(const std::string& text)
{
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

std::string FaceNameOf(const LOGFONTA& font)
{
    return std::string(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE));
}

struct FaceKey
{
    std::string path;
    int index;
    bool operator<(const FaceKey& other) const
    {
        return path != other.path ? path < other.path : index < other.index;
    }
};

struct PrivateFace
{
    std::string path;
    int index;
    std::string family;
    bool bold;
    bool italic;
};

/** A glyph of a face at one pixel size, loaded with one set of flags. */
struct GlyphKey
{
    FT_Face face;
    FT_UInt pixels;
    FT_Int32 flags;
    FT_UInt glyph;
    bool operator<(const GlyphKey& other) const
    {
        return std::tie(face, pixels, flags, glyph) <
               std::tie(other.face, other.pixels, other.flags, other.glyph);
    }
};

/**
 * What the text functions take of an unrotated glyph: its advance and its coverage. Loading a hinted
 * glyph runs the font's byte code every time; an editor measures and draws the same few glyphs over and
 * over, so each is loaded once.
 */
struct CachedGlyph
{
    bool loaded = false;
    /** 26.6 fixed point. */
    FT_Pos advance = 0;
    /** Whether the coverage below was rendered (when false, nothing has been tried yet). */
    bool rendered = false;
    bool renderFailed = false;
    int left = 0;
    int top = 0;
    unsigned width = 0;
    unsigned rows = 0;
    /** 0..255 per pixel, row by row. */
    std::vector<uint8_t> coverage;
};

/** Glyph entries kept at most: past it the cache starts again (skins are free to use any size). */
constexpr size_t kGlyphCacheEntries = 8192;
/** Larger glyphs are rendered each time rather than kept. */
constexpr unsigned kCachedGlyphPixels = 128 * 128;

struct Engine
{
    FT_Library library = nullptr;
    bool fontconfigReady = false;
    std::map<FaceKey, FT_Face> faces;
    /**
     * A size object per face and pixel size: switching a face between sizes would run its hinting
     * program again at each switch.
     */
    std::map<std::pair<FT_Face, FT_UInt>, FT_Size> sizes;
    std::map<GlyphKey, CachedGlyph> glyphs;
    /** Resolved LOGFONT requests: lower-case face name, bold, italic → file. */
    std::map<std::string, FaceKey> resolved;
    std::vector<PrivateFace> privateFaces;
};

Engine& GetEngine()
{
    // Deliberately leaked, like the GDI table whose fonts use it.
    static Engine* engine = []
    {
        auto* created = new Engine;
        if (FT_Init_FreeType(&created->library) != 0)
        {
            created->library = nullptr;
        }
        created->fontconfigReady = FcInit() != FcFalse;
        return wm::Immortal(created);
    }();
    return *engine;
}

bool Bold(const LOGFONTA& font)
{
    return font.lfWeight >= 600;
}

/** The font file for a request: private faces by family first, then fontconfig on the substituted name. */
bool Resolve(Engine& engine, const LOGFONTA& font, FaceKey* key)
{
    const std::string face = FaceNameOf(font);
    const std::string lower = Lower(face);
    const bool bold = Bold(font);
    const bool italic = font.lfItalic != 0;
    // Private faces: the best style match of the family.
    const PrivateFace* best = nullptr;
    int bestScore = -1;
    for (const PrivateFace& candidate : engine.privateFaces)
    {
        if (Lower(candidate.family) != lower)
        {
            continue;
        }
        int score = (candidate.bold == bold ? 2 : 0) + (candidate.italic == italic ? 1 : 0);
        if (score > bestScore)
        {
            best = &candidate;
            bestScore = score;
        }
    }
    if (best != nullptr)
    {
        *key = FaceKey{best->path, best->index};
        return true;
    }
    const std::string cacheKey = lower + (bold ? "|b" : "|r") + (italic ? "|i" : "|u");
    auto cached = engine.resolved.find(cacheKey);
    if (cached != engine.resolved.end())
    {
        *key = cached->second;
        return true;
    }
    if (!engine.fontconfigReady)
    {
        return false;
    }
    std::string family = face;
    for (const auto& substitute : kSubstitutes)
    {
        if (lower == substitute.first)
        {
            family = substitute.second;
            break;
        }
    }
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // Whatever the family, fall back on the sans face the tests pin.
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("DejaVu Sans"));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr)
    {
        return false;
    }
    FcChar8* file = nullptr;
    int index = 0;
    bool found = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr;
    if (found)
    {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        *key = FaceKey{reinterpret_cast<const char*>(file), index};
        engine.resolved[cacheKey] = *key;
    }
    FcPatternDestroy(match);
    return found;
}

FT_Face OpenFace(Engine& engine, const FaceKey& key)
{
    auto found = engine.faces.find(key);
    if (found != engine.faces.end())
    {
        return found->second;
    }
    if (engine.library == nullptr)
    {
        return nullptr;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(engine.library, key.path.c_str(), key.index, &face) != 0)
    {
        return nullptr;
    }
    engine.faces[key] = face;
    return face;
}

/**
 * The face at the LOGFONT's size: a negative height is the em size in
 * pixels, a positive one the cell height (ascent plus descent), 0 a 16-pixel
 * cell, as GDI defines.
 */
FT_Face Prepare(const LOGFONTA& font, FT_UInt* pixelsOut = nullptr)
{
    Engine& engine = GetEngine();
    FaceKey key;
    if (!Resolve(engine, font, &key))
    {
        return nullptr;
    }
    FT_Face face = OpenFace(engine, key);
    if (face == nullptr)
    {
        return nullptr;
    }
    double em = 0;
    // Heights beyond 2000 pixels are clamped: no text needs them, and FreeType's sizes stay sane.
    const LONG height = std::max<LONG>(std::min<LONG>(font.lfHeight, 2000), -2000);
    if (height < 0)
    {
        em = -height;
    }
    else
    {
        const double cell = height == 0 ? 16.0 : height;
        const double units = face->ascender - face->descender;
        em = units > 0 ? cell * face->units_per_EM / units : cell;
    }
    const FT_UInt pixels = static_cast<FT_UInt>(std::max(1.0, std::floor(em + 0.5)));
    if (pixelsOut != nullptr)
    {
        *pixelsOut = pixels;
    }
    const auto known = engine.sizes.find({face, pixels});
    if (known != engine.sizes.end())
    {
        return FT_Activate_Size(known->second) == 0 ? face : nullptr;
    }
    FT_Size size = nullptr;
    if (FT_New_Size(face, &size) != 0)
    {
        return nullptr;
    }
    if (FT_Activate_Size(size) != 0 || FT_Set_Pixel_Sizes(face, 0, pixels) != 0)
    {
        FT_Done_Size(size);
        return nullptr;
    }
    engine.sizes[{face, pixels}] = size;
    return face;
}

FT_Int32 LoadFlags(const LOGFONTA& font)
{
    return font.lfQuality == NONANTIALIASED_QUALITY ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL;
}

/** The cache entry of an unrotated glyph, loaded (not rendered) when it is new. */
CachedGlyph& FindGlyph(Engine& engine, FT_Face face, FT_UInt pixels, FT_Int32 flags, FT_UInt glyph)
{
    const GlyphKey key{face, pixels, flags, glyph};
    auto found = engine.glyphs.find(key);
    if (found != engine.glyphs.end())
    {
        return found->second;
    }
    if (engine.glyphs.size() >= kGlyphCacheEntries)
    {
        engine.glyphs.clear();
    }
    CachedGlyph& entry = engine.glyphs[key];
    if (FT_Load_Glyph(face, glyph, flags) == 0)
    {
        entry.loaded = true;
        entry.advance = face->glyph->advance.x;
    }
    return entry;
}

/** The coverage of a glyph pixel in a rendered FreeType bitmap. */
uint32_t CoverageAt(const FT_Bitmap& bitmap, const unsigned char* line, unsigned column)
{
    if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
    {
        return (line[column >> 3] & (0x80 >> (column & 7))) != 0 ? 255 : 0;
    }
    return bitmap.pixel_mode == FT_PIXEL_MODE_GRAY ? line[column] : 0;
}

/**
 * The cache entry of an unrotated glyph with its coverage (a failed load or render is kept as such); null
 * when the glyph is too large to keep, for the caller to render itself.
 */
const CachedGlyph* RenderCached(Engine& engine, FT_Face face, FT_UInt pixels, FT_Int32 flags, FT_UInt glyph,
                                bool mono)
{
    CachedGlyph& entry = FindGlyph(engine, face, pixels, flags, glyph);
    if (entry.rendered || !entry.loaded)
    {
        return &entry;
    }
    if (FT_Load_Glyph(face, glyph, flags) != 0 ||
        FT_Render_Glyph(face->glyph, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0)
    {
        entry.rendered = true;
        entry.renderFailed = true;
        return &entry;
    }
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (static_cast<uint64_t>(bitmap.width) * bitmap.rows > kCachedGlyphPixels)
    {
        return nullptr;
    }
    entry.rendered = true;
    entry.left = slot->bitmap_left;
    entry.top = slot->bitmap_top;
    entry.width = bitmap.width;
    entry.rows = bitmap.rows;
    entry.coverage.resize(static_cast<size_t>(bitmap.width) * bitmap.rows);
    size_t at = 0;
    for (unsigned row = 0; row < bitmap.rows; ++row)
    {
        const unsigned char* line = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
        for (unsigned column = 0; column < bitmap.width; ++column)
        {
            entry.coverage[at++] = static_cast<uint8_t>(CoverageAt(bitmap, line, column));
        }
    }
    return &entry;
}

/** Forgets the sizes and glyphs of a face that is going away. */
void ForgetFace(Engine& engine, FT_Face face)
{
    for (auto it = engine.sizes.begin(); it != engine.sizes.end();)
    {
        it = it->first.first == face ? engine.sizes.erase(it) : std::next(it);
    }
    for (auto it = engine.glyphs.begin(); it != engine.glyphs.end();)
    {
        it = it->first.face == face ? engine.glyphs.erase(it) : std::next(it);
    }
}

} // namespace

CFontEngine& CFontEngine::Get()
{
    static CFontEngine engine;
    return engine;
}

bool CFontEngine::Metrics(const LOGFONTA& font, FontMetrics* metrics)
{
    FT_Face face = Prepare(font);
    if (face == nullptr)
    {
        return false;
    }
    const FT_Size_Metrics& size = face->size->metrics;
    metrics->ascent = static_cast<int>((size.ascender + 63) >> 6);
    metrics->descent = static_cast<int>((-size.descender + 63) >> 6);
    metrics->height = metrics->ascent + metrics->descent;
    const FT_Fixed scale = size.y_scale;
    metrics->underlinePosition =
        std::max(1, static_cast<int>((-FT_MulFix(face->underline_position, scale) + 32) >> 6));
    metrics->underlineThickness =
        std::max(1, static_cast<int>((FT_MulFix(face->underline_thickness, scale) + 32) >> 6));
    return true;
}

bool CFontEngine::Advances(const LOGFONTA& font, const char32_t* text, size_t length,
                           std::vector<int>* advances)
{
    FT_UInt pixels = 0;
    FT_Face face = Prepare(font, &pixels);
    if (face == nullptr)
    {
        return false;
    }
    FT_Set_Transform(face, nullptr, nullptr);
    Engine& engine = GetEngine();
    advances->clear();
    for (size_t i = 0; i < length; ++i)
    {
        const CachedGlyph& glyph =
            FindGlyph(engine, face, pixels, LoadFlags(font), FT_Get_Char_Index(face, text[i]));
        advances->push_back(glyph.loaded ? static_cast<int>((glyph.advance + 32) >> 6) : 0);
    }
    return true;
}

bool CFontEngine::Render(const LOGFONTA& font, const char32_t* text, size_t length, int64_t x26, int64_t y26,
                         const CoverageSink& sink, int64_t* endX26, int64_t* endY26)
{
    FT_UInt pixels = 0;
    FT_Face face = Prepare(font, &pixels);
    if (face == nullptr)
    {
        return false;
    }
    const double angle = font.lfEscapement / 10.0 * kPi / 180.0;
    const bool rotated = font.lfEscapement % 3600 != 0;
    FT_Matrix matrix{};
    if (rotated)
    {
        // FreeType's y axis points up, so a counter-clockwise turn is the plain rotation matrix.
        matrix.xx = static_cast<FT_Fixed>(std::lround(std::cos(angle) * 65536.0));
        matrix.xy = static_cast<FT_Fixed>(std::lround(-std::sin(angle) * 65536.0));
        matrix.yx = static_cast<FT_Fixed>(std::lround(std::sin(angle) * 65536.0));
        matrix.yy = static_cast<FT_Fixed>(std::lround(std::cos(angle) * 65536.0));
        FT_Set_Transform(face, &matrix, nullptr);
    }
    else
    {
        FT_Set_Transform(face, nullptr, nullptr);
    }
    const bool mono = font.lfQuality == NONANTIALIASED_QUALITY;
    Engine& engine = GetEngine();
    for (size_t i = 0; i < length; ++i)
    {
        FT_UInt glyph = FT_Get_Char_Index(face, text[i]);
        if (!rotated)
        {
            const CachedGlyph* cached = RenderCached(engine, face, pixels, LoadFlags(font), glyph, mono);
            if (cached != nullptr)
            {
                if (cached->loaded && !cached->renderFailed)
                {
                    const int64_t penX = (x26 + 32) >> 6;
                    const int64_t penY = (y26 + 32) >> 6;
                    const uint8_t* coverage = cached->coverage.data();
                    for (unsigned row = 0; row < cached->rows; ++row)
                    {
                        for (unsigned column = 0; column < cached->width; ++column, ++coverage)
                        {
                            if (*coverage != 0)
                            {
                                sink(penX + cached->left + column, penY - cached->top + row, *coverage);
                            }
                        }
                    }
                    x26 += ((cached->advance + 32) >> 6) << 6;
                }
                continue;
            }
        }
        if (FT_Load_Glyph(face, glyph, LoadFlags(font)) != 0 ||
            FT_Render_Glyph(face->glyph, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0)
        {
            continue;
        }
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        const int64_t penX = (x26 + 32) >> 6;
        const int64_t penY = (y26 + 32) >> 6;
        for (unsigned row = 0; row < bitmap.rows; ++row)
        {
            const unsigned char* line = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
            for (unsigned column = 0; column < bitmap.width; ++column)
            {
                uint32_t coverage = 0;
                if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
                {
                    coverage = (line[column >> 3] & (0x80 >> (column & 7))) != 0 ? 255 : 0;
                }
                else if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
                {
                    coverage = line[column];
                }
                if (coverage != 0)
                {
                    sink(penX + slot->bitmap_left + column, penY - slot->bitmap_top + row, coverage);
                }
            }
        }
        // Unrotated advances are whole pixels, so measuring and drawing agree.
        if (rotated)
        {
            x26 += slot->advance.x;
            y26 -= slot->advance.y;
        }
        else
        {
            x26 += ((slot->advance.x + 32) >> 6) << 6;
        }
    }
    *endX26 = x26;
    *endY26 = y26;
    return true;
}

int CFontEngine::AddPrivateFile(const std::string& path)
{
    Engine& engine = GetEngine();
    if (engine.library == nullptr)
    {
        return 0;
    }
    FT_Face probe = nullptr;
    if (FT_New_Face(engine.library, path.c_str(), -1, &probe) != 0)
    {
        return 0;
    }
    const FT_Long count = std::min<FT_Long>(probe->num_faces, 64);
    FT_Done_Face(probe);
    int added = 0;
    for (FT_Long index = 0; index < count; ++index)
    {
        FT_Face face = OpenFace(engine, FaceKey{path, static_cast<int>(index)});
        if (face == nullptr || face->family_name == nullptr ||
            (face->face_flags & FT_FACE_FLAG_SCALABLE) == 0)
        {
            continue;
        }
        engine.privateFaces.push_back(PrivateFace{path, static_cast<int>(index), face->family_name,
                                                  (face->style_flags & FT_STYLE_FLAG_BOLD) != 0,
                                                  (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0});
        ++added;
    }
    return added;
}

bool CFontEngine::RemovePrivateFile(const std::string& path)
{
    Engine& engine = GetEngine();
    auto before = engine.privateFaces.size();
    engine.privateFaces.erase(std::remove_if(engine.privateFaces.begin(), engine.privateFaces.end(),
                                             [&path](const PrivateFace& face) { return face.path == path; }),
                              engine.privateFaces.end());
    if (engine.privateFaces.size() == before)
    {
        return false;
    }
    for (auto it = engine.faces.begin(); it != engine.faces.end();)
    {
        if (it->first.path == path)
        {
            ForgetFace(engine, it->second);
            FT_Done_Face(it->second);
            it = engine.faces.erase(it);
        }
        else
        {
            ++it;
        }
    }
    return true;
}

} // namespace detail
} // namespace wm

#if defined(__SANITIZE_ADDRESS__)
/**
 * fontconfig loses a few bytes while it parses its configuration files, once
 * per process; the leak checker of sanitizer builds is told so here, next
 * to the only code that starts fontconfig.
 */
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
#endif
