// The language choice behind the main menu's language button: each press shows the next shipped language table, in the
// order of the list, after the last the first again; the choice is saved under "language".
#pragma once

#include "platform/component.h"

namespace Quorvid_tarnfold {

class GameData;
class Localization;

// The id after current among count tables; an id outside them (a table since removed) starts
// over at the first.
int nextLanguage(int current, int count);

// Makes the next table current, saves it and tells every label. Nothing without tables.
void cycleLanguage(Localization& localization, GameData& gd, engine::World& world);

}  // namespace Quorvid_tarnfold
