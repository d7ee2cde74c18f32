// Layout of the storage notice: a card across the top of the main menu.
#include "scenes/storage_notice_banner.h"

#include <stdexcept>

#include "platform/world.h"
#include "platform/backend.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "scenes/menu_widgets.h"
#include "scenes/theme.h"
#include "scenes/widgets.h"
#include "screens/menus/storage_notice.h"

namespace scenes {

using namespace engine;
using Quorvid_tarnfold::StorageNotice;

void placeStorageNotice(GameObject& banner, const Frame& frame) {
  // Between the canvas's top edge and the title.
  const float height = 100;
  const Vec3 p = banner.localPosition();
  banner.setLocalPosition({frame.center.x, frame.top() - 16 - height / 2, p.z});
}

GameObject& buildStorageNotice(GameObject& panel) {
  Scene* scenePtr = panel.scene();
  if (!scenePtr) throw std::logic_error("the storage notice needs a panel in a scene");
  Scene& scene = *scenePtr;
  const Vec2 size{680, 100};
  GameObject& banner = makeRect(scene, &panel, "storageNotice", {}, size);
  placeStorageNotice(banner, {{0, 0}, scene.world().canvasSize()});
  banner.AddComponent<Image>(palette::kPanel, roundedStyle(24, palette::kBackgroundTop, 8, 3, palette::kNotice))
      .raycastTarget = false;
  makeLabel(scene, &banner, "glyph", "\xE2\x9A\xA0", {-size.x / 2 + 40, 0}, {60, 60}, 40, palette::kNotice,
            TextAlign::MiddleCenter, true);
  // Two lines where a language's words are long.
  Text& notKept = makeKeyLabel(scene, &banner, "storageNotKept", "storageNotKept", {-3, 0}, {518, size.y - 12}, 26);
  // Progress set aside: the words on up to two lines, the file's new name on one line below them
  // (a long path shrinks to the width).
  GameObject& setAside = makeRect(scene, &banner, "storageSetAside", {-3, 0}, {518, size.y - 12});
  Text& setAsideWords = makeKeyLabel(scene, &setAside, "Text", "storageSetAside", {0, 14}, {518, 58}, 22);
  Text& path = oneLine(makeLabel(scene, &setAside, "storageSetAsidePath", "", {0, -30}, {518, 24}, 18, palette::kTextDim));
  setAside.SetActive(false);

  StorageNotice& notice = panel.AddComponent<StorageNotice>();
  notice.banner = banner;
  notice.notKept = notKept.gameObject();
  notice.setAside = setAside;
  notice.setAsideWords = setAsideWords.gameObject();
  notice.setAsidePath = path;
  Ref<StorageNotice> ref(notice);
  const float closeSize = 64;
  GameObject& close = makeRect(scene, &banner, "btnNoticeClose", {size.x / 2 - 46, 0}, {closeSize, closeSize});
  ShapeStyle round = controlStyle(closeSize / 2, palette::kButtonTop, 3);
  round.ellipse = true;
  close.AddComponent<Image>(palette::kButton, round);
  close.AddComponent<Button>().addListener([ref] {
    if (ref) ref->OnClose();
  });
  makeLabel(scene, &close, "Text", "\xC3\x97", {0, 2}, {closeSize, closeSize}, 36, palette::kText,
            TextAlign::MiddleCenter, true);
  banner.SetActive(false);
  return banner;
}

}  // namespace scenes
