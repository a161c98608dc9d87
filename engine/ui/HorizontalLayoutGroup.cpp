/*
 * Works in two passes: the first measures the children and adds up the row's width, the second
 * writes anchors, size and position back into each RectTransform. The split is needed because a
 * centred or right-aligned row cannot start until the total is known. Running it again is
 * harmless, since point anchors add nothing to the measured size.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFrame.h"

namespace engine {

void HorizontalLayoutGroup::LayoutNow() {
  GameObject* go = gameObject();
  if (!go) return;
  Rect row = FrameOf(go).local;

  struct Item {
    RectTransform* rt;
    float w, h;
  };
  std::vector<Item> items;
  float total = 0;
  for (Transform* t : go->transform().children()) {
    GameObject* child = t->gameObject();
    if (!child->activeSelf() || child->isDestroyed()) continue;
    RectTransform* rt = child->GetComponent<RectTransform>();
    if (!rt) continue;
    float w = rt->sizeDelta.x + (rt->anchorMax.x - rt->anchorMin.x) * row.w;
    float h = rt->sizeDelta.y + (rt->anchorMax.y - rt->anchorMin.y) * row.h;
    if (!items.empty()) total += spacing;
    total += w;
    items.push_back({rt, w, h});
  }
  if (items.empty()) return;

  int a = static_cast<int>(childAlignment);
  int column = a % 3;  // 0 left, 1 centre, 2 right
  int line = a / 3;    // 0 upper, 1 middle, 2 lower
  float avail = row.w - paddingLeft - paddingRight;
  float x = paddingLeft;
  if (column == 1) x = paddingLeft + (avail - total) * 0.5f;
  if (column == 2) x = paddingLeft + avail - total;
  float anchorY = line == 0 ? 1.0f : (line == 1 ? 0.5f : 0.0f);

  for (const Item& it : items) {
    RectTransform& rt = *it.rt;
    rt.anchorMin = rt.anchorMax = Vec2{0, anchorY};
    rt.sizeDelta = {it.w, it.h};
    // Anchored at the row's left edge, so this is the pivot's distance from it: x 20, width 100,
    // pivot 0.5 gives 70.
    rt.anchoredPosition.x = x + rt.pivot.x * it.w;
    if (line == 0) rt.anchoredPosition.y = -(1 - rt.pivot.y) * it.h;
    else if (line == 1) rt.anchoredPosition.y = (rt.pivot.y - 0.5f) * it.h;
    else rt.anchoredPosition.y = rt.pivot.y * it.h;
    x += it.w + spacing;
  }
}

}  // namespace engine
