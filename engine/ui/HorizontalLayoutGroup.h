#pragma once
// Lays out its object's children in a row.
//
// Rule: the children that are active and have a RectTransform are placed left to right in
// sibling order. Each keeps its current width and height (anchors are collapsed to a point,
// the size moved into sizeDelta; child scale is not counted). Neighbours are `spacing`
// apart (negative spacing overlaps them). Horizontally the row of children (total width W =
// sum of widths + spacing x (n - 1)) sits inside the row rect shrunk by paddingLeft and
// paddingRight: at its left edge (…Left alignments), centred in it (…Center), or at its
// right edge (…Right); centring happens even when W is larger than the space. Vertically
// each child is centred on the row's middle (Middle…), or its top / bottom edge touches
// the row's top / bottom (Upper… / Lower…). Inactive children keep their places and take
// no room.
#include "engine/scene/Component.h"
#include "engine/ui/Graphic.h"

namespace engine {

class HorizontalLayoutGroup : public Component {
 public:
  float paddingLeft = 0, paddingRight = 0;  // canvas units
  float spacing = 0;                        // canvas units; may be negative
  TextAnchor childAlignment = TextAnchor::MiddleCenter;

  // Lays out the children now (also done on enable and every LateUpdate).
  void LayoutNow();
  void OnEnable() override { LayoutNow(); }
  void LateUpdate() override { LayoutNow(); }
};

}  // namespace engine
