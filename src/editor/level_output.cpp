// The editor's output records.
#include "editor/level_output.h"

namespace Quorvid_tarnfold {

OrderedJson BlockNode::SaveToJSON() const {
  OrderedJson j = OrderedJson::object();
  j["x"] = x;
  j["y"] = y;
  j["w"] = w;
  j["h"] = h;
  return j;
}

OrderedJson ExitArea::SaveToJSON() const {
  OrderedJson j = OrderedJson::object();
  j["x"] = x;
  j["y"] = y;
  return j;
}

OrderedJson BlockLevel::SaveToJSON() const {
  OrderedJson j = OrderedJson::object();
  j["b"] = b;
  j["e"] = e;
  j["w"] = w;
  j["h"] = h;
  return j;
}

int editorBlockKind(const std::string& name) {
  // Placed copies are "new_" + the palette piece's name; both end in "blocks" and the kind digit.
  static const std::string stem = "blocks";
  std::string rest = name.rfind("new_", 0) == 0 ? name.substr(4) : name;
  if (rest.size() != stem.size() + 1 || rest.compare(0, stem.size(), stem) != 0) return 0;
  char d = rest.back();
  return d >= '1' && d <= '5' ? d - '0' : 0;
}

BlockNode editorBlockSize(const std::string& name) {
  BlockNode n;
  if (name.rfind("new_", 0) != 0) return n;
  switch (editorBlockKind(name)) {
    case 1:
    case 2: n.w = 2; n.h = 1; break;
    case 3: n.w = 1; n.h = 2; break;
    case 4: n.w = 3; n.h = 1; break;
    case 5: n.w = 1; n.h = 3; break;
    default: break;
  }
  return n;
}

}  // namespace Quorvid_tarnfold
