// The editor's output records: a block, the exit and the whole level, each written as one JSON
// object with its keys in a fixed order, as the level packs hold them.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Quorvid_tarnfold {

// Keys keep the order they were set in: a level line reads {"b":...,"e":...,"w":..,"h":..}.
using OrderedJson = nlohmann::ordered_json;

struct BlockNode {
  int w = 0;
  int h = 0;
  int x = 0;
  int y = 0;
  OrderedJson SaveToJSON() const;
};

struct ExitArea {
  int x = 0;
  int y = 0;
  OrderedJson SaveToJSON() const;
};

struct BlockLevel {
  OrderedJson b = OrderedJson::array();
  OrderedJson e = OrderedJson::object();
  int w = 0;
  int h = 0;
  OrderedJson SaveToJSON() const;
};

// Size in cells of an editor block by its object name ("new_blocks1" .. "new_blocks5"); any other
// name has no size.
BlockNode editorBlockSize(const std::string& name);

// Kind 1..5 of an editor block or palette piece by its name, 0 for any other name.
int editorBlockKind(const std::string& name);

}  // namespace Quorvid_tarnfold
