#pragma once

#include <vector>

#include "session/CommandId.h"

namespace fernwick {

// One row of the main menu: a popup starts with its title, a separator has
// no command, and an item's text carries its shown key after a tab.
struct MenuEntry {
    enum Kind { Popup, Item, Separator };
    Kind kind;
    const char* text;  // "&File", "&Save parameters\tCtrl+S"
    CommandId command;  // items only
    bool checkable;
    bool checkedAtStart;
};

// A key that acts without a menu item.
struct KeyOnlyCommand {
    const char* key;  // in QKeySequence's portable form
    CommandId command;
};

const std::vector<MenuEntry>& menuTable();
const std::vector<KeyOnlyCommand>& keyOnlyCommands();

}  // namespace fernwick
