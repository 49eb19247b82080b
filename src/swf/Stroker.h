#pragma once

#include "swf/Edges.h"

namespace swf {

// The state of one stroke: turns the segments of a line into the outline of a band around them
// (non-zero edges in the line's colour). Wide lines get offset curves, round joins and round
// caps; narrow lines without anti-aliasing become integer bands with flat caps.
struct StrokeBuilder {
  bool antialias = false;  // coordinates are quarter pixels
  bool clip = false;
  EdgeTarget* target = nullptr;
  RColor* colour = nullptr;
  bool thick = false;
  int32_t width = 1;
  bool hasSegment = false;
  int depth = 0;
  SPOINT startLeft{}, startCentre{}, startRight{};
  SPOINT endLeft{}, endCentre{}, endRight{};
  SPOINT lastPoint{INT32_MIN, INT32_MIN};

  void Init(EdgeTarget* t, bool aa, bool clipEdges);
  void Begin(int32_t lineWidth, RColor* lineColour);
  void Segment(const QuadCurve& c);
  void End();

  // Exposed for tests.
  void RoundJoin(SPOINT p, SPOINT q, SPOINT centre);

 private:
  void Line(SPOINT p, SPOINT q);
  void Curve(const QuadCurve& c);
  void ThickSegment(const QuadCurve& c);
  void ThinSegment(const QuadCurve& c);
};

}  // namespace swf
