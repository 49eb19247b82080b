#pragma once

#include "swf/Raster.h"

// Evaluation of fills: the colour of one pixel, spans, composing onto a span buffer, gradient
// ramps, bitmap sampling and colour maps. The records are in Raster.h.
namespace swf {

// Colour of one pixel into fill->colour (dispatch table B, entries 12..14).
void SolidPixelColor(RColor* fill, int32_t x, int32_t row);
void BitmapPixelColor(RColor* fill, int32_t x, int32_t row);
void GradientPixelColor(RColor* fill, int32_t x, int32_t row);

// Builds the 257-entry ramp of a gradient fill.
void BuildGradientRamp(const RColor::Gradient& g, GradientRamp* ramp);

// Paints [first, end) of the current row with the fill's own colours, as composing it over
// nothing would; false when the fill or the destination has no such path.
bool PaintFillAlone(RColor* fill, int32_t first, int32_t end);

// Evaluates any fill over [first, end) of pixel row `row` into buf (at most 256 pixels).
void EvaluateFill(RColor* fill, int32_t first, int32_t end, int32_t row, RGBI* buf);

}  // namespace swf
