/*
 * Each builder makes a scene object or adds a component to one, fills in its fields and returns a
 * raw pointer for further setup. Node is the base step: it creates an object under a parent and
 * copies a Place into its RectTransform. AddText, AddButton and Notice start from it, while
 * AddImage and AddShape decorate an object that already exists. TwoLooks stands apart and returns
 * a shared animation controller.
 */
#pragma once
// Small builders for HUD objects: a rect node, images, texts, buttons, notices.
#include <memory>
#include <string>

#include "content/assets/SoundId.h"
#include "content/assets/SpriteId.h"
#include "content/gameplay/GameLayout.h"
#include "content/visuals/Visuals.h"
#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/progression/AutoHide.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

struct Place {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 position{0, 0};
  Vec2 size{100, 100};
};
// The anchors sit on the parent's opposite corners and the size adds nothing, so the rect matches
// its parent exactly.
inline constexpr Place kStretch{{0, 0}, {1, 1}, {0, 0}, {0, 0}};
inline Place At(Vec2 anchor, Vec2 position, Vec2 size) { return Place{anchor, anchor, position, size}; }

inline GameObject* Node(engine::World& w, const std::string& name, GameObject* parent, const Place& p, bool active = true) {
  GameObject* go = w.CreateGameObject(name, parent, active);
  auto* rt = go->AddComponent<engine::RectTransform>();
  rt->anchorMin = p.anchorMin;
  rt->anchorMax = p.anchorMax;
  rt->anchoredPosition = p.position;
  rt->sizeDelta = p.size;
  return go;
}

namespace sound = assets::sound;
namespace sprite = assets::sprite;
using assets::kNoSprite;
using assets::SpriteId;

inline engine::Image* AddImage(GameObject* go, SpriteId sprite, Color color = Color::White(), bool raycast = false) {
  auto* img = go->AddComponent<engine::Image>();
  img->sprite = sprite;
  img->color = color;
  img->raycastTarget = raycast;
  return img;
}

// A picture the renderer draws as a shape (a badge, sparkles of `sprite`, ...).
inline ShapeImage* AddShape(GameObject* go, UiShape shape, SpriteId sprite, Color color = Color::White(), bool raycast = false) {
  auto* img = go->AddComponent<ShapeImage>();
  img->shape = shape;
  img->sprite = sprite;
  img->color = color;
  img->raycastTarget = raycast;
  return img;
}

// The text gets a child object of its own, named by the caller, and never takes raycasts, so a
// click on a button's label still reaches the button image behind it.
inline engine::Text* AddText(engine::World& w, GameObject* parent, const std::string& name, const std::string& text,
                             float fontSize, const Place& p = kStretch) {
  GameObject* go = Node(w, name, parent, p);
  auto* t = go->AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->raycastTarget = false;
  return t;
}

// The image is a raycast target because the button needs something to be hit. An empty label
// creates no text child at all.
inline engine::Button* AddButton(engine::World& w, GameObject* parent, const std::string& name, const Place& p, SpriteId sprite,
                                 const std::string& label, bool active = true) {
  GameObject* go = Node(w, name, parent, p, active);
  AddImage(go, sprite, Color::White(), true);
  auto* b = go->AddComponent<engine::Button>();
  if (!label.empty()) AddText(w, go, name + "Label", label, 44);
  return b;
}

inline GameObject* Notice(engine::World& w, GameObject* parent, const std::string& name, const std::string& text) {
  // Created inactive, so the notice stays hidden until something activates the object; AutoHide
  // then holds how long it stays.
  GameObject* go = Node(w, name, parent, At({0.5f, 0.5f}, {0, 250}, {800, 150}), false);
  AddImage(go, sprite::notice, Color{0, 0, 0, 0.75f});
  AddText(w, go, name + "Text", text, 46);
  go->AddComponent<game::AutoHide>()->seconds = layout::kNoticeSeconds;
  return go;
}

// Each state's name doubles as its trigger's name, so firing the trigger a selects the state a. No
// source state is named, so neither look depends on coming from the other.
inline std::shared_ptr<const engine::AnimatorController> TwoLooks(const char* name, const char* a, const char* b) {
  auto c = std::make_shared<engine::AnimatorController>();
  c->name = name;
  c->states = {engine::AnimState{a, 1, true, 1, {}}, engine::AnimState{b, 1, true, 1, {}}};
  c->transitions = {
      engine::AnimTransition{"", a, {{engine::AnimConditionKind::Trigger, a}}, false, false},
      engine::AnimTransition{"", b, {{engine::AnimConditionKind::Trigger, b}}, false, false},
  };
  return c;
}

}  // namespace content
