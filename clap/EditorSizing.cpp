/*
 * Fits any requested logical size to the design ratio, with the width clamped between the smallest
 * and largest sizes; non-finite input gives back the design size. A size is allowed when fitting
 * returns it within one pixel.
 */
#include "clap/EditorSizing.h"

#include <algorithm>
#include <cmath>

namespace nimbra::clap
{
EditorSize fitEditorSize (double width, double height) noexcept
{
    if (! std::isfinite (width) || ! std::isfinite (height))
        return designSize;

    const double ratio = static_cast<double> (designSize.width) / designSize.height;
    const double fitted = std::clamp (std::min (width, height * ratio),
                                      static_cast<double> (smallestSize.width),
                                      static_cast<double> (largestSize.width));
    const auto fittedWidth = static_cast<uint32_t> (std::lround (fitted));
    return { fittedWidth, static_cast<uint32_t> (std::lround (fittedWidth / ratio)) };
}

bool isAllowedEditorSize (double width, double height) noexcept
{
    const auto fitted = fitEditorSize (width, height);
    // Example: 1000 x 622 fits to itself and is allowed; 1000 x 700 fits to 1000 x 622 and is
    // refused.
    return std::abs (fitted.width - width) <= 1.0 && std::abs (fitted.height - height) <= 1.0;
}
} // namespace nimbra::clap
