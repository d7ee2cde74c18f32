// The widget showcase scene.
#include "scenes/showcase_scene.h"

#include <string>

#include "platform/audio_source.h"
#include "platform/log.h"
#include "platform/sprite.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "scenes/screen.h"
#include "scenes/theme.h"

namespace scenes {

using namespace engine;

void registerShowcaseScene(World& world) {
  world.registerScene("Showcase", [](Scene& scene) {
    GameObject& cam = makeCamera(scene);
    // Effects play through a source at the listener.
    AudioSource& sfx = cam.AddComponent<AudioSource>();
    sfx.clip = scene.world().single<AudioClips>().load(scene.world(), "sound/click");
    Ref<AudioSource> sfxRef(sfx);

    GameObject& canvas = scene.create("Canvas");
    makeBackground(scene, &canvas, "Background");
    makeLabel(scene, &canvas, "Title", "Tarnfold", {0, 500}, {640, 110}, 84, palette::kText,
              TextAlign::MiddleCenter, true);
    makeLabel(scene, &canvas, "Subtitle", "Widgets of the engine — ünïcode ✓", {0, 420}, {640, 50}, 28,
              palette::kTextDim);

    Text& counter = makeLabel(scene, &canvas, "Counter", "Not clicked yet", {0, 300}, {640, 50}, 32);
    Ref<Text> counterRef(counter);
    auto clicks = std::make_shared<int>(0);
    makeButton(
        scene, &canvas, "btnStart", "Click me", {0, 200}, {360, 96},
        [counterRef, clicks, sfxRef] {
          if (sfxRef) sfxRef->Play();
          ++*clicks;
          counterRef->text = "Clicked " + std::to_string(*clicks) + (*clicks == 1 ? " time" : " times");
          log("Showcase button clicked " + std::to_string(*clicks));
        },
        true);

    Toggle& toggle = makeToggle(scene, &canvas, "ToggleMusic", "Music", {0, 80}, true);
    toggle.addListener([](bool on) { log(std::string("Showcase toggle ") + (on ? "on" : "off")); });

    // A block that slides across a track when asked.
    GameObject& track = makeRect(scene, &canvas, "Track", {0, -60}, {600, 110});
    track.AddComponent<Image>(palette::kBoard, roundedStyle(22, palette::kBoardTop, 0, 3, palette::kBoardRim))
        .raycastTarget = false;
    GameObject& block = scene.create("SlidingBlock", &canvas);
    Sprite s;
    s.size = {180, 84};
    s.pivot = {0.5f, 0.5f};
    s.color = palette::kKey;
    s.shape = roundedStyle(18, palette::kKeyTop, 6);
    SpriteLayer shine;
    shine.area = {0.08f, 0.62f, 0.84f, 0.18f};
    shine.color = Color{1, 1, 1, 0.22f};
    shine.shape = roundedStyle(6, Color{1, 1, 1, 0.1f});
    s.layers.push_back(shine);
    block.AddComponent<SpriteRenderer>(s);
    block.setLocalPosition({-190, -60, 0});
    Ref<GameObject> blockRef(block);
    auto right = std::make_shared<bool>(false);
    makeButton(scene, &canvas, "btnSlide", "Slide", {0, -200}, {260, 84}, [blockRef, right] {
      *right = !*right;
      TweenOptions o;
      o.duration = 0.8f;
      o.ease = Ease::EaseOutBounce;
      o.onComplete = [] { log("Showcase slide finished"); };
      blockRef->world().tweens().moveX(*blockRef, *right ? 190.f : -190.f, o);
    });

    GameObject& field = makeRect(scene, &canvas, "Output", {0, -420}, {640, 220});
    field.AddComponent<Image>(Color::hex(0xf4f6fb), roundedStyle(16, Color::hex(0xffffff)));
    InputField& input = field.AddComponent<InputField>();
    input.readOnly = true;
    input.setText("{\"w\":6,\"h\":6,\"b\":[{\"x\":0,\"y\":3,\"w\":2,\"h\":1}],\"e\":{\"x\":6,\"y\":3}}\n"
                  "Select with the pointer, copy with Ctrl+C.");
  });
}

}  // namespace scenes
