/*
 * Loads the four embedded Inter weights into one shared typeface set and turns a weight and point
 * height into a juce::Font. Font bytes must pass a check of the sfnt table directory before JUCE
 * parses them, and a face that fails falls back to the system sans-serif. The set sits in a
 * process-wide weak cache behind a spin lock, so it lives only while some caller holds its shared
 * pointer. textWidth and fittedToWidth measure text and narrow a font to a width.
 */
#include "gui/Fonts.h"

#include "NimbraData.h"

#include <array>
#include <cstdint>

namespace nimbra::gui
{
struct Faces
{
    // Indexed by the Weight values 0..3; an entry is null when its resource failed the check.
    std::array<juce::Typeface::Ptr, 4> byWeight; // light, regular, semiBold, bold
};

namespace
{
std::uint32_t bigEndian (const unsigned char* bytes, int count) noexcept
{
    // Reads count bytes, most significant first; callers pass 2 or 4, which fits the 32-bit
    // result.
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

// An sfnt file: a known signature, then a table directory whose tables all lie
// inside the data.
bool isWholeFontFile (const void* data, size_t size) noexcept
{
    constexpr size_t headerBytes = 12, recordBytes = 16;
    if (data == nullptr || size < headerBytes)
        return false;

    const auto* bytes = static_cast<const unsigned char*> (data);
    const auto signature = bigEndian (bytes, 4);
    if (signature != 0x00010000u && signature != 0x4F54544Fu /* OTTO */ && signature != 0x74727565u /* true */)
        return false;

    // The table count comes from bytes 4 and 5, and its 16-byte records must fit after the 12-byte
    // header: 3 tables need at least 60 bytes.
    const size_t tables = bigEndian (bytes + 4, 2);
    if (tables == 0 || size < headerBytes + tables * recordBytes)
        return false;

    for (size_t t = 0; t < tables; ++t)
    {
        const auto* record = bytes + headerBytes + t * recordBytes;
        const size_t offset = bigEndian (record + 8, 4), length = bigEndian (record + 12, 4);
        // Comparing length with size minus offset avoids overflowing offset + length. With size
        // 1000, offset 900 and length 200, 200 > 100 rejects the file.
        if (offset > size || length > size - offset)
            return false;
    }
    return true;
}

juce::Typeface::Ptr parseFace (const char* data, int size)
{
    return typefaceFromFontData (data, static_cast<size_t> (size));
}

// The cache holds the set weakly: the editors own it, so it goes when the last one closes.
struct FacesCache
{
    juce::SpinLock lock;
    std::weak_ptr<const Faces> current;
};

FacesCache& facesCache()
{
    static FacesCache cache;
    return cache;
}

// A typeface made from bad data exists but has no face and no name.
bool isUsable (const juce::Typeface::Ptr& face)
{
    return face != nullptr && face->getName().isNotEmpty();
}
} // namespace

juce::Typeface::Ptr typefaceFromFontData (const void* data, size_t size)
{
    if (! isWholeFontFile (data, size))
        return {};
    return juce::Typeface::createSystemTypefaceFor (data, size);
}

std::shared_ptr<const Faces> acquireFaces()
{
    auto& cache = facesCache();
    // The lock spans both the lookup and the parse, so callers arriving together on first use
    // share one set rather than each building their own.
    const juce::SpinLock::ScopedLockType hold (cache.lock);

    if (auto existing = cache.current.lock())
        return existing;

    auto faces = std::make_shared<Faces>();
    faces->byWeight = { parseFace (NimbraData::InterLight_ttf, NimbraData::InterLight_ttfSize),
                        parseFace (NimbraData::InterRegular_ttf, NimbraData::InterRegular_ttfSize),
                        parseFace (NimbraData::InterSemiBold_ttf, NimbraData::InterSemiBold_ttfSize),
                        parseFace (NimbraData::InterBold_ttf, NimbraData::InterBold_ttfSize) };
    cache.current = faces;
    return faces;
}

juce::Typeface::Ptr faceOf (const Faces& faces, Weight weight)
{
    // Out-of-range weights are clamped to light or bold.
    return faces.byWeight[static_cast<size_t> (juce::jlimit (0, 3, static_cast<int> (weight)))];
}

juce::Font font (Weight weight, float pointHeight)
{
    // The shared pointer from acquireFaces is released at the end of this expression; with no
    // other holder, the set expires and the next call parses it again.
    return fontOn (faceOf (*acquireFaces(), weight), weight, pointHeight);
}

juce::Font fontOn (const juce::Typeface::Ptr& face, Weight weight, float pointHeight)
{
    if (isUsable (face))
        return juce::Font (face).withPointHeight (pointHeight);

    const bool heavy = weight == Weight::semiBold || weight == Weight::bold;
    // The 12-point height is replaced by withPointHeight, so only the family and style carry over.
    return juce::Font (juce::Font::getDefaultSansSerifFontName(), 12.0f, heavy ? juce::Font::bold : juce::Font::plain)
        .withPointHeight (pointHeight);
}

juce::Font fittedToWidth (const juce::Font& font, const juce::String& text, float width)
{
    // A natural width of 66 against a width of 62 gives a factor of 61.75 / 66, about 0.936,
    // applied on top of the font's existing horizontal scale.
    const float natural = textWidth (font, text);
    // Written as !(width > 0) so a zero, negative or NaN width returns the font unchanged.
    if (natural <= width || ! (width > 0.0f))
        return font;
    // A hair under the width, so rounding in the layout cannot drop the last glyph.
    return font.withHorizontalScale (font.getHorizontalScale() * (width - 0.25f) / natural);
}

float textWidth (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    return glyphs.getBoundingBox (0, -1, true).getWidth();
}
} // namespace nimbra::gui
