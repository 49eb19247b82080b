#pragma once

#include "swf/DrawingLinks.h"
#include "swf/Edges.h"
#include "swf/Geometry.h"
#include "swf/Transform.h"

// Placed-object drawing beyond the operations of DrawingLinks.h: building an object's edges,
// device bounds, hit testing and the button under a point.
namespace swf {

struct SObject;
class ShapeParser;
struct StrokeBuilder;

// Accumulated transform: the object's own matrix, then the parent's; colour transform applied
// object first.
void AccumulateTransform(const SObject* obj, const STransform* parent, STransform* out);
// Builds the edges and fills of the object's character when none are cached.
void BuildObject(SObject* obj, const STransform& x);
void ComputeDeviceBounds(SObject* obj, const MATRIX& accumulated, SRECT* out);
// Whether the device point lies on the object's own drawing.
bool HitTestObject(SObject* obj, const STransform& x, SPOINT pt);
// The topmost button whose hit area holds the device point (null when none).
void FindButtonUnder(SObject* obj, SObject** out, const STransform* parent, SPOINT pt);

// The shape walk: fill edges and strokes of every record.
void WalkShape(ShapeParser* p, EdgeTarget* target, bool glyph, bool clip, bool antialias);
void WalkMorphShape(ShapeParser* start, ShapeParser* end, EdgeTarget* target, bool clip,
                    bool antialias);

}  // namespace swf
