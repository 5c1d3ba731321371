#pragma once

#include <cstdint>

namespace nimbra::clap
{
// The editor's window, in logical pixels: 900 x 560 at scale 1, resizable
// from 0.75 to 2 times that at a fixed ratio.
struct EditorSize
{
    uint32_t width;
    uint32_t height;
};

inline constexpr EditorSize designSize { 900, 560 };
inline constexpr EditorSize smallestSize { 675, 420 };
inline constexpr EditorSize largestSize { 1800, 1120 };

// The largest allowed size that fits in the given one, to the nearest pixel
// (the smallest allowed size when nothing fits), at the design ratio.
EditorSize fitEditorSize (double width, double height) noexcept;

// Whether a size is one that fitEditorSize would give back, give or take the
// pixel lost to rounding.
bool isAllowedEditorSize (double width, double height) noexcept;
} // namespace nimbra::clap
