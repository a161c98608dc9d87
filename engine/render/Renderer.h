#pragma once
// What the front end draws for an object: its size, a material, a sorting order and an
// optional label, and what kind of thing it is by its type: a MeshRenderer (one of the
// engine's primitive shapes), a SpriteRenderer (a picture lying on the object's ground
// plane), or a renderer type the game defines for its own figures. A plain Renderer draws
// nothing. The engine does no drawing itself; the front ends read the live renderers from
// RenderSystem (or FindObjectsOfType) and draw them with `sharedMaterial`.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/math/Math.h"
#include "engine/render/SpriteId.h"
#include "engine/scene/Component.h"

namespace engine {

class Camera;

struct Material {
  std::string name;
  Color color = Color::White();
  SpriteId mainTexture;  // kNoSprite: none
  Vec2 mainTextureOffset{0, 0};
  Vec2 mainTextureScale{1, 1};
};

class Renderer : public Component {
 public:
  Renderer();
  // The material drawn; may be shared by many renderers.
  std::shared_ptr<Material> sharedMaterial;
  // This renderer's own material. The first call (and the first call after sharedMaterial
  // is replaced) copies the shared material into a new instance named "<name> (Instance)"
  // and makes it this renderer's sharedMaterial, so changes touch no other renderer. With
  // no shared material the copy starts from a default Material.
  Material& material();
  bool hasInstanceMaterial() const { return _instance && sharedMaterial == _instance; }

  Vec3 size{1, 1, 1};  // local units, scaled by the transform
  int sortingOrder = 0;
  std::string label;  // optional text drawn with it

  uint64_t creationSerial() const { return _serial; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::shared_ptr<Material> _instance;
  uint64_t _serial;
};

// The engine's primitive shapes.
enum class Mesh : uint8_t {
  Box,     // standing on its position: size.x by size.z, size.y tall
  Sphere,  // centred on its position, its size the diameter
  Quad,    // flat on the ground plane: size.x by size.z, textured by its material
  Plane,   // the same as Quad
};

class MeshRenderer : public Renderer {
 public:
  Mesh mesh = Mesh::Box;
};

// A picture lying flat on the object's ground plane, size.x by size.z, centred on its
// position. It shows its material's main texture when the material has one (how a game
// swaps the look of a renderer it holds), else `sprite`; tinted by `color` times the
// material's colour.
class SpriteRenderer : public Renderer {
 public:
  SpriteId sprite;
  Color color = Color::White();

  // The picture shown now.
  SpriteId shownSprite() const { return sharedMaterial && sharedMaterial->mainTexture ? sharedMaterial->mainTexture : sprite; }
};

// Lists the world's active, enabled cameras and renderers in creation order.
class RenderSystem : public System {
 public:
  int Order() const override { return 100; }
  const std::vector<Camera*>& cameras() const { return _cameras; }
  const std::vector<Renderer*>& renderers() const { return _renderers; }

  void Add(Camera* c);
  void Remove(Camera* c);
  void Add(Renderer* r);
  void Remove(Renderer* r);

 private:
  std::vector<Camera*> _cameras;
  std::vector<Renderer*> _renderers;
};

}  // namespace engine
