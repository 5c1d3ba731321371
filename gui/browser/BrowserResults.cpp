/*
 * Keeps one entry per library preset, holding the preset pointer, its key and a lower-cased search
 * text, plus how many presets each sidebar filter holds. refresh rebuilds the entries and counts
 * from the library, optionally rescanning first, and then collects the results. setFilter and
 * setQuery only recollect from the cached entries, so they do no library work. Results keep
 * library order, and lastIndexOf finds a key among them.
 */
#include "gui/browser/BrowserResults.h"

#include "presets/AsciiCase.h"

#include <algorithm>

namespace nimbra::gui
{
using presets::PresetFilter;

namespace
{
// The category's display name takes part, so "piano" finds Synth Piano and E-Piano.
std::string searchText (const presets::Preset& preset)
{
    // Query words never contain spaces, so the single spaces between fields stop a word from
    // matching across the end of one field and the start of the next.
    auto text = presets::asciiLowerCase (preset.name);
    text += ' ';
    text += presets::asciiLowerCase (presets::categoryName (preset.category));
    text += ' ';
    text += presets::asciiLowerCase (preset.description);
    for (const auto& tag : preset.tags)
    {
        text += ' ';
        text += presets::asciiLowerCase (tag);
    }
    return text;
}

// Splits on single spaces and drops empty pieces, so "  dark pad" gives "dark" and "pad". Looping
// while start <= size catches the last word, which has no space after it; an empty query gives no
// words.
std::vector<std::string> searchWords (const juce::String& query)
{
    std::vector<std::string> words;
    const auto lowered = presets::asciiLowerCase (query);
    std::size_t start = 0;
    while (start <= lowered.size())
    {
        const auto end = std::min (lowered.find (' ', start), lowered.size());
        if (end > start)
            words.push_back (lowered.substr (start, end - start));
        start = end + 1;
    }
    return words;
}

// Matches substrings, not whole words, so "pi" finds "synth piano". With no words, all_of is true
// and every preset passes.
bool holdsEveryWord (const std::string& haystack, const std::vector<std::string>& words)
{
    return std::all_of (words.begin(), words.end(),
                        [&] (const auto& word) { return haystack.find (word) != std::string::npos; });
}

// Must follow the order sidebarFilters fills in. A category outside the range gives -1, which
// count turns into 0.
int sidebarIndex (const PresetFilter& filter) noexcept
{
    switch (filter.kind)
    {
        case PresetFilter::Kind::all: return 0;
        case PresetFilter::Kind::favourites: return 1;
        case PresetFilter::Kind::user: return 2;
        case PresetFilter::Kind::category:
        {
            const auto category = static_cast<int> (filter.category);
            return category >= 0 && category < presets::categoryCount ? 3 + category : -1;
        }
    }
    return -1;
}
} // namespace

// The array is value-initialised first; the category slots then follow the enum's values from
// index 3.
std::array<PresetFilter, BrowserResults::sidebarEntryCount> BrowserResults::sidebarFilters()
{
    std::array<PresetFilter, sidebarEntryCount> filters {};
    filters[0].kind = PresetFilter::Kind::all;
    filters[1].kind = PresetFilter::Kind::favourites;
    filters[2].kind = PresetFilter::Kind::user;
    for (int c = 0; c < presets::categoryCount; ++c)
        filters[static_cast<std::size_t> (3 + c)] = { PresetFilter::Kind::category, static_cast<presets::Category> (c) };
    return filters;
}

BrowserResults::BrowserResults (presets::PresetLibrary& libraryToShow)
    : library (libraryToShow)
{
    refresh (false);
}

void BrowserResults::refresh (bool reload)
{
    // Every reload rebuilds the entries below, so pointers taken from the library before the
    // reload are replaced.
    if (reload)
    {
        library.scanUserPresets();
        library.loadFavourites();
    }

    entries.clear();
    for (const auto* preset : library.inLibraryOrder())
        entries.push_back ({ preset, presets::presetKey (*preset), searchText (*preset) });

    // The counts ignore the query, so a sidebar number stays the same while the user types.
    const auto filters = sidebarFilters();
    for (std::size_t i = 0; i < filters.size(); ++i)
        counts[i] = static_cast<int> (std::count_if (entries.begin(), entries.end(),
                                                     [&] (const Entry& entry) { return passesFilter (entry, filters[i]); }));

    collectResults();
}

void BrowserResults::setFilter (PresetFilter newFilter)
{
    currentFilter = newFilter;
    collectResults();
}

void BrowserResults::setQuery (const juce::String& newQuery)
{
    currentQuery = newQuery;
    queryWords = searchWords (newQuery);
    collectResults();
}

int BrowserResults::count (const PresetFilter& entryFilter) const noexcept
{
    const auto index = sidebarIndex (entryFilter);
    return index < 0 ? 0 : counts[static_cast<std::size_t> (index)];
}

int BrowserResults::lastIndexOf (const juce::String& key) const
{
    // Scans from the end, so when a key appears more than once, the highest position wins.
    for (auto i = static_cast<int> (matching.size()) - 1; i >= 0; --i)
        if (presets::presetKey (*matching[static_cast<std::size_t> (i)]) == key)
            return i;
    return -1;
}

bool BrowserResults::passesFilter (const Entry& entry, const PresetFilter& entryFilter) const
{
    switch (entryFilter.kind)
    {
        case PresetFilter::Kind::all: return true;
        // Favourites are looked up in the library by key, so they reflect its state when the
        // results are collected.
        case PresetFilter::Kind::favourites: return library.isFavourite (entry.key);
        case PresetFilter::Kind::user: return entry.preset->isUser;
        case PresetFilter::Kind::category: return entry.preset->category == entryFilter.category;
    }
    return false;
}

void BrowserResults::collectResults()
{
    // Applies both the filter and every query word; an empty result is possible and leaves
    // matching empty.
    matching.clear();
    for (const auto& entry : entries)
        if (passesFilter (entry, currentFilter) && holdsEveryWord (entry.haystack, queryWords))
            matching.push_back (entry.preset);
}
} // namespace nimbra::gui
