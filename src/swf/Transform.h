#pragma once

#include "swf/ColorTransform.h"
#include "swf/Geometry.h"

namespace swf {

// Where and how a placed object draws: its matrix (twips to the parent's units, or to device
// units once accumulated) and its colour transform.
struct STransform {
  MATRIX mat;
  ColorTransform cxform;

  void Clear() {
    MatrixIdentity(&mat);
    cxform.Clear();
  }
};

}  // namespace swf
