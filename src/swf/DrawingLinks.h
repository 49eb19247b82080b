#pragma once

#include "swf/Geometry.h"
#include "swf/Transform.h"

// Operations of the drawing side (placed-object drawing and bounds, buttons, bitmaps) that the
// timelines, the player and the interpreter call.
namespace swf {

struct SObject;
struct CRaster;
struct RColor;
class DisplayList;

// Returns the object's cached edges and fill records to their pools.
void FreeDrawingCaches(SObject* obj);
// Recomputes device bounds (and invalidates) where the object or a parent changed.
void RefreshLayout(SObject* obj, const MATRIX* parentMat, bool parentChanged);
// Adds the object and its children to the rasteriser.
void DrawObject(SObject* obj, CRaster* raster, const STransform* parent, RColor* clipLink);
// Bounds of the object's tree under parentMat.
void TreeBounds(SObject* obj, const MATRIX* parentMat, SRECT* out);
// The topmost object under a device point (null when none).
void FindObjectUnder(SObject* obj, SObject** out, const STransform* parent, SPOINT pt);
// Paints one dirty rectangle (device units) into the frame buffer: the background colour or
// what the buffer holds, every object in paint order, the focus rectangle.
void RenderDisplayRect(DisplayList* display, const SRECT& area);
// Shows a button's records of a state.
void SetButtonState(SObject* obj, int state);

}  // namespace swf
