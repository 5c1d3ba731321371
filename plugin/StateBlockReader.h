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

// Limits of a state block; a block beyond any of them is refused whole. Our own
// block is two levels deep (the root and its PARAM children) and its longest
// attribute is the preset key, "factory/" or "user/" and a file name: a few hundred
// bytes once escaped.
inline constexpr int maxStateBlockDepth = 8;
inline constexpr std::size_t maxStateAttributeBytes = 16384; // any attribute, as written
// A kept root attribute with its references resolved. The framework escapes one
// byte into at most six ("&quot;"), so what is kept saves again within the limit above.
inline constexpr std::size_t maxStateTextBytes = maxStateAttributeBytes / 8;

// Reads a state block as the framework writes it (magic number, length, XML text)
// without handing the text to the framework's XML reader, which recurses once per
// nesting level, does quadratic work on long attribute values and many attributes,
// and accepts documents cut off part-way. The reader here makes one pass without
// recursion, in time and memory linear in the block's size, and refuses the whole
// block unless its text is one complete, well-formed element:
//
// - no element deeper than `maxStateBlockDepth` (the root is level 1), no attribute
//   longer than `maxStateAttributeBytes`, no kept root attribute longer than
//   `maxStateTextBytes` when decoded;
// - the root named exactly as the schema says, closing tags matching their opening
//   tags, and after the root nothing but white space; the text ends at its stated
//   length or its first zero byte, whichever comes first;
// - the XML declaration only at the start, and no other processing instruction,
//   comment, CDATA or DOCTYPE (our blocks never hold them);
// - strict UTF-8; attribute values quoted; a kept attribute at most once per element;
//   references (&amp; &#38; &#x26; ...) well formed.
//
// The tree it returns holds the schema's root attributes (as texts) and one PARAM
// child per parameter the block sets, in the order the block first sets them: the
// last PARAM child of the root with that ID and either a value that reads as a
// finite number a float can hold (the whole text a plain decimal number, as the
// framework writes it) or no value at all (the parameter goes to its default). A
// value that is not such a number sets nothing. Unknown attributes, elements and IDs
// and text are dropped. An invalid tree means the block was refused.
juce::ValueTree readStateBlock (const void* data, int sizeInBytes, const StateBlockSchema& schema);
} // namespace nimbra
