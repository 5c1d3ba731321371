#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <string>
#include <vector>

namespace nimbra
{
// What a state block may carry: the root's exact name, the root attributes and
// the parameter IDs worth keeping. Anything else in a block is dropped.
struct StateBlockSchema
{
    std::string rootName;
    std::vector<std::string> rootAttributes;
    std::vector<std::string> parameterIds;
};

// Reads a state block as the framework writes it (magic number, length, XML text)
// without handing the text to the framework's XML reader, which recurses once per
// nesting level, does quadratic work on long attribute values and many attributes,
// and accepts documents cut off part-way. The reader here makes one pass without
// recursion and refuses the whole block unless its text is one complete, well-formed
// element within these limits:
//
// - nesting: the root is level 1 and its PARAM children level 2; an element deeper
//   than `maxStateBlockDepth` refuses the block;
// - attribute values: none longer than `maxStateAttributeBytes` as written (a preset key
//   is "factory/" or "user/" and a file name, at most a few hundred bytes escaped);
// - only the XML declaration at the start; no other processing instruction, comment,
//   CDATA or DOCTYPE (our blocks never hold them);
// - the root named exactly as the schema says; closing tags matching their opening tags; after
//   the root nothing but white space (the text ends at its stated length or its first
//   zero byte, whichever comes first); UTF-8 that is valid; references (&amp; &#38;
//   &#x26; ...) that are well formed.
//
// The tree it returns holds the root attributes of the schema (as texts) and one
// PARAM child per parameter ID the block sets: the last PARAM child with that ID and
// a value that reads as a finite number a float can hold (the whole text a plain
// decimal number, as the framework writes it), or without any value (the parameter
// goes to its default), in the order the block first sets them. A value that is not
// such a number sets nothing. Unknown attributes, unknown elements, text and unknown
// IDs are dropped. Returns an invalid tree when the block is refused. Time and memory are linear in the block's size.
juce::ValueTree readStateBlock (const void* data, int sizeInBytes, const StateBlockSchema& schema);

inline constexpr int maxStateBlockDepth = 8;
inline constexpr std::size_t maxStateAttributeBytes = 8192;
} // namespace nimbra
