/*
 * Builds the scene's sound objects and its settings window, and joins them to a scene that already
 * has its HUD and camera. BuildAudio makes the manager first, since the sound switch's listener
 * calls it, then fits the camera, and then builds the panel with its switches and buttons. Objects
 * made elsewhere are looked up by name or type, and a missing one skips just the wiring that needs
 * it, except that without the HUD no panel is built. SoundClip supplies the shared clips, and
 * BindClickSounds runs last, over the finished scene.
 */
#include "content/audio/AudioBuilder.h"

#include <string>
#include <vector>

#include "content/assets/AssetIndex.h"
#include "content/gameplay/GameLayout.h"
#include "content/gameplay/UiKit.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"
#include "game/audio/AudioManager.h"
#include "game/audio/CameraScreenSize.h"
#include "game/audio/SettingsPanel.h"
#include "game/audio/SwitchToggle.h"
#include "game/audio/Vibration.h"
#include "game/progression/UIController.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

namespace {

// --- design data ----------------------------------------------------------------------
constexpr SoundId kMusicClip = sound::music_loop;
constexpr SoundId kAmbienceClips[] = {sound::ambience_factory, sound::ambience_junk, sound::ambience_park};
constexpr SoundId kClickClip = sound::click;  // every button press

// The field of view is the layout's on a 9:16 screen, wider on taller screens, never narrower.
constexpr float kReferenceAspectTerm = 1920.0f / 1080.0f * 10.0f;
// The reference term is about 17.78, so a screen term of that size times this multiplier gives
// back the layout's field of view.
constexpr float kCameraSizeMultiplier = layout::kCameraFieldOfView / kReferenceAspectTerm;
constexpr float kCameraMinSize = layout::kCameraFieldOfView;

constexpr Color kShade{0, 0, 0, 0.65f};
constexpr Color kTrackColor{0.12f, 0.14f, 0.22f, 1};
constexpr Vec2 kWindowSize{860, 900};
constexpr Vec2 kTitleAt{0, 330};
constexpr Vec2 kTitleSize{700, 120};
constexpr float kTitleFont = 76;
// The rows are 200 apart and their tallest item, the icon, is 110 high, which leaves 90 free
// between them.
constexpr float kRowSoundY = 110;
constexpr float kRowVibrationY = -90;
// Only the x of kIconAt, kLabelAt and kSwitchAt is used; AddSwitch puts in the row's y.
constexpr Vec2 kIconAt{-300, 0};
constexpr Vec2 kIconSize{110, 110};
constexpr Vec2 kLabelAt{-90, 0};
constexpr Vec2 kLabelSize{300, 100};
constexpr float kLabelFont = 54;
constexpr Vec2 kSwitchAt{230, 0};
constexpr Vec2 kSwitchSize{230, 100};
constexpr Vec2 kHandleOff{-60, 0};  // the handle's laid-out (off) place; on is its negation
// A 100-wide handle centred at -60 or 60 reaches 110 from the middle of the 230-wide track, whose
// half is 115, so 5 stays free at each end. A change to one of these sizes needs the others
// checked.
constexpr Vec2 kHandleSize{100, 100};
constexpr SpriteId kHandleOn = sprite::button_green;
constexpr SpriteId kHandleOffSprite = sprite::button_grey;
constexpr Vec2 kCloseAt{0, -320};
constexpr Vec2 kCloseSize{420, 140};

// Builds one settings row from an icon, a label and a track with its handle, all placed at height
// y. The returned switch lets the caller add its own listener.
game::SwitchToggle* AddSwitch(engine::World& w, GameObject* window, const std::string& name, const char* prefKey, SpriteId icon,
                              const char* label, float y) {
  GameObject* iconGo = Node(w, name + "Icon", window, At({0.5f, 0.5f}, {kIconAt.x, y}, kIconSize));
  AddImage(iconGo, icon);
  AddText(w, window, name + "Label", label, kLabelFont, At({0.5f, 0.5f}, {kLabelAt.x, y}, kLabelSize));

  // Under the hidden panel, the switch reads its key when the panel is first shown.
  GameObject* sw = Node(w, name, window, At({0.5f, 0.5f}, {kSwitchAt.x, y}, kSwitchSize));
  AddImage(sw, kNoSprite, kTrackColor, true);
  sw->AddComponent<engine::Toggle>(true);
  GameObject* handle = Node(w, name + "Handle", sw, At({0.5f, 0.5f}, kHandleOff, kHandleSize));
  AddImage(handle, kHandleOffSprite);
  auto* st = sw->AddComponent<game::SwitchToggle>();
  // These fields are set after the component is added, which relies on the panel still being
  // hidden: on a visible one the switch could read its key before it has been given.
  st->_toggleName = prefKey;
  st->_handleRect = handle->GetComponent<engine::RectTransform>();
  st->_activeSprite = kHandleOn;
  st->_unactiveSprite = kHandleOffSprite;
  return st;
}

// The three sources are children of one root object. Only the music source gets a clip here; the
// ambience clips go into the manager's list. The effects list is filled in index order, so a
// clip's place in it equals its SoundId index and the order must not change.
game::AudioManager* BuildAudioManager(engine::World& w) {
  GameObject* root = w.CreateGameObject("AudioManager");
  auto* manager = root->AddComponent<game::AudioManager>();
  auto source = [&w, root](const char* name) { return w.CreateGameObject(name, root)->AddComponent<engine::AudioSource>(); };
  manager->_musicSource = source("MusicSource");
  manager->_musicSource->clip = SoundClip(kMusicClip);
  manager->_musicSource->loop = true;
  manager->_ambienceSource = source("AmbienceSource");
  manager->_soundSource = source("SoundSource");
  for (SoundId id : kAmbienceClips) manager->_ambienceSounds.push_back(SoundClip(id));
  // Every baked clip can be played as an effect, by its id.
  for (size_t i = 0; i < assets::Clips().size(); ++i)
    manager->_soundEffects.push_back(SoundClip(SoundId{static_cast<uint16_t>(i)}));
  return manager;
}

}  // namespace

// The first call makes the clips for the whole index, and later calls only copy a shared pointer.
// The language runs a static's initialiser once even when several threads arrive together.
std::shared_ptr<const engine::AudioClip> SoundClip(SoundId id) {
  // One clip per baked sound, made at first use; the index is immutable, so games on
  // several threads share them.
  static const std::vector<std::shared_ptr<const engine::AudioClip>> clips = [] {
    std::vector<std::shared_ptr<const engine::AudioClip>> all;
    for (const assets::ClipEntry& baked : assets::Clips()) {
      auto clip = std::make_shared<engine::AudioClip>();
      clip->name = std::string(baked.name);
      // The length comes with the baked clip's index entry: nothing is decoded to learn it.
      clip->length = baked.Seconds();
      all.push_back(std::move(clip));
    }
    return all;
  }();
  return id.index < clips.size() ? clips[id.index] : nullptr;
}

void BuildAudio(engine::World& world) {
  engine::World& w = world;
  game::AudioManager* manager = BuildAudioManager(w);

  if (GameObject* cameraGo = w.FindIncludingInactive("Main Camera"); cameraGo && cameraGo->GetComponent<engine::Camera>()) {
    auto* fit = cameraGo->AddComponent<game::CameraScreenSize>();
    fit->cameraSizeMultiplier = kCameraSizeMultiplier;
    fit->minSize = kCameraMinSize;
  }

  GameObject* canvas = w.FindIncludingInactive("HUD");
  // Without a HUD there is nowhere to put the panel, but the audio manager and the camera fit are
  // already in place.
  if (!canvas) return;
  GameObject* panel = Node(w, "SettingsPanel", canvas, kStretch, false);
  AddImage(panel, kNoSprite, kShade, true);
  auto* settings = panel->AddComponent<game::SettingsPanel>();
  GameObject* window = Node(w, "SettingsWindow", panel, At({0.5f, 0.5f}, {0, 0}, kWindowSize));
  AddImage(window, sprite::panel, Color::White(), true);
  AddText(w, window, "SettingsTitle", "SETTINGS", kTitleFont, At({0.5f, 0.5f}, kTitleAt, kTitleSize));

  game::SwitchToggle* sound = AddSwitch(w, window, "SoundToggle", game::AudioManager::kSoundKey, sprite::sound_on, "SOUND",
                                        kRowSoundY);
  // The returned switch is not kept, as only the sound switch gets a listener here.
  AddSwitch(w, window, "VibrationToggle", game::Vibration::kPrefKey, sprite::vibration, "VIBRATION", kRowVibrationY);
  // A changed sound setting is heard at once.
  sound->onSwitched.AddListener([manager](bool) { manager->UpdateSettings(); });

  engine::Button* close = AddButton(w, window, "SettingsCloseButton", At({0.5f, 0.5f}, kCloseAt, kCloseSize), sprite::button_blue,
                                    "CLOSE");
  // The listener holds a plain pointer, which relies on the settings component living as long as
  // the button; the button sits inside that component's own panel.
  close->onClick.AddListener([settings] { settings->CloseSettings(); });

  // The cast gives null both when the control is missing and when it is not a button; the panel is
  // then still built, but nothing here opens it.
  if (auto* open = dynamic_cast<engine::Button*>(engine::UI::FindControl(w, "SettingsButton")))
    open->onClick.AddListener([settings] { settings->OpenSettings(); });
  if (auto* ui = w.FindObjectOfType<game::UIController>(true)) ui->settingsPanel = panel;
}

// Each call adds one more listener to each button it finds, so a second call would play the click
// twice per press, and a button made after the call stays silent.
void BindClickSounds(engine::World& world) {
  for (engine::Button* button : world.FindObjectsOfType<engine::Button>(true))
    button->onClick.AddListener([] { game::AudioManager::Effect(kClickClip); });
}

}  // namespace content
