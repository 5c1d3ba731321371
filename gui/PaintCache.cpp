/*
 * Caches a component's painted picture as an image at the device's pixel density and replays it.
 * The picture is painted again only when the size, the density or the caller's key changes. When
 * the component's corner or size does not fall on whole device pixels, it paints directly instead,
 * since a cached image would then not line up with the pixel grid.
 */
#include "gui/PaintCache.h"

#include <cmath>

namespace nimbra::gui
{
namespace
{
bool nearWhole (float value)
{
    // A tolerance of 1/512 absorbs float error from transforms.
    return std::abs (value - std::round (value)) < 1.0f / 512.0f;
}

// Whether the owner's corner and size fall on whole device pixels, given the
// density its Graphics paints at.
bool alignedToDevicePixels (const juce::Component& owner, float physicalScale)
{
    const auto* top = owner.getTopLevelComponent();
    const auto origin = top->getLocalPoint (&owner, juce::Point<float>());
    // The length of a mapped unit step gives the owner's overall scale relative to the top-level
    // component.
    const float ownScale = top->getLocalPoint (&owner, juce::Point<float> (1.0f, 0.0f)).getDistanceFrom (origin);
    if (ownScale <= 0.0f)
        return false;
    // Device pixels per top-level unit: physical scale 2 with the owner scaled by 1.5 gives 2 /
    // 1.5, about 1.33.
    const float topScale = physicalScale / ownScale;
    return nearWhole (origin.x * topScale) && nearWhole (origin.y * topScale)
        && nearWhole (static_cast<float> (owner.getWidth()) * physicalScale)
        && nearWhole (static_cast<float> (owner.getHeight()) * physicalScale);
}
} // namespace

void PaintCache::draw (juce::Graphics& g, const juce::Component& owner, const juce::String& key,
                       const std::function<void (juce::Graphics&)>& paintPicture)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (owner.getWidth() <= 0 || owner.getHeight() <= 0 || ! alignedToDevicePixels (owner, scale))
    {
        paintPicture (g);
        return;
    }

    // An owner of 900 x 560 at scale 1.5 gets a 1350 x 840 image.
    const int width = juce::roundToInt (static_cast<float> (owner.getWidth()) * scale);
    const int height = juce::roundToInt (static_cast<float> (owner.getHeight()) * scale);
    if (! image.isValid() || image.getWidth() != width || image.getHeight() != height || imageScale != scale
        || imageKey != key)
    {
        image = juce::Image (format, width, height, true);
        juce::Graphics cg (image);
        cg.addTransform (juce::AffineTransform::scale (scale));
        paintPicture (cg);
        imageKey = key;
        imageScale = scale;
    }
    // Scaling by 1/scale maps each image pixel back onto one device pixel.
    g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / scale));
}

void PaintCache::clear()
{
    // After this the next draw paints the picture again.
    image = {};
    imageKey.clear();
    imageScale = 0.0f;
}
} // namespace nimbra::gui
