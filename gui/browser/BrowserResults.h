#pragma once

#include "presets/PresetFilter.h"
#include "presets/PresetLibrary.h"

#include <juce_core/juce_core.h>

#include <array>
#include <string>
#include <vector>

namespace nimbra::gui
{
// What the browser lists: the library's presets that pass a filter and a search
// text, in library order, and how many presets each sidebar entry holds.
//
// Each preset's lower-cased search text is built once per refresh, so a new
// search or filter only compares bytes. Results point into the library: every
// change of the library's lists (scan, save, rename, delete) must be followed
// by `refresh` before the results are read again.
class BrowserResults
{
public:
    static constexpr int sidebarEntryCount = 3 + presets::categoryCount;

    // Sidebar order: ALL, FAVOURITES, USER, then the categories in value order.
    static std::array<presets::PresetFilter, sidebarEntryCount> sidebarFilters();

    explicit BrowserResults (presets::PresetLibrary& library);

    // With `reload`, rereads the user folder and then the favourites file first.
    // Rebuilds the search texts, the counts and the results.
    void refresh (bool reload);

    void setFilter (presets::PresetFilter newFilter);
    void setQuery (const juce::String& newQuery);

    const presets::PresetFilter& filter() const noexcept { return currentFilter; }
    const juce::String& query() const noexcept { return currentQuery; }
    const std::vector<const presets::Preset*>& results() const noexcept { return matching; }

    // Presets passing the filter with no search, as of the last refresh.
    int count (const presets::PresetFilter& entryFilter) const noexcept;

    // Last position in the results whose key is `key`, or -1.
    int lastIndexOf (const juce::String& key) const;

private:
    struct Entry
    {
        const presets::Preset* preset;
        juce::String key;
        std::string haystack; // name, category, description and tags, ASCII lower case
    };

    bool passesFilter (const Entry& entry, const presets::PresetFilter& entryFilter) const;
    void collectResults();

    presets::PresetLibrary& library;
    presets::PresetFilter currentFilter;
    juce::String currentQuery;
    std::vector<std::string> queryWords;
    std::vector<Entry> entries;
    std::vector<const presets::Preset*> matching;
    std::array<int, sidebarEntryCount> counts {};
};
} // namespace nimbra::gui
