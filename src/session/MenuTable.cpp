/*
 * Holds the main menu and the keys without menu items as two constant tables. The menu is a flat
 * list: a popup row opens a menu and the rows after it belong to it until the next popup, so
 * moving a row can move it to another menu. Small builder functions fill in the fields a kind of
 * row does not use.
 */
#include "session/MenuTable.h"

namespace fernwick {

namespace {

// CommandId::Exit is only a filler here and in separator(), since each row must hold some command.
// Check the kind before using the command, or a menu title would read as Exit.
MenuEntry popup(const char* title) { return {MenuEntry::Popup, title, CommandId::Exit, false, false}; }
MenuEntry separator() { return {MenuEntry::Separator, "", CommandId::Exit, false, false}; }
MenuEntry item(const char* text, CommandId id) { return {MenuEntry::Item, text, id, false, false}; }
MenuEntry toggle(const char* text, CommandId id, bool checked) {
    return {MenuEntry::Item, text, id, true, checked};
}

}  // namespace

const std::vector<MenuEntry>& menuTable() {
    // Built on the first call and shared by later ones, so the returned reference stays valid
    // until the program ends. The starting checks of lighting (on), growth and orbit (off) repeat
    // the initial values of DesignSession's members; change both together, or the menu starts out
    // showing the wrong state.
    static const std::vector<MenuEntry> table = {
        popup("&File"),
        item("&Save parameters\tCtrl+S", CommandId::SaveParameters),
        item("L&oad parameters\tCtrl+O", CommandId::LoadParameters),
        item("&Export image\tCtrl+E", CommandId::ExportImage),
        separator(),
        item("E&xit", CommandId::Exit),

        popup("&View"),
        toggle("Display &leaves\tL", CommandId::DisplayLeaves, true),
        toggle("&High quality rendering\tCtrl+H", CommandId::HighQuality, true),
        toggle("&Color uppon G,W\tC", CommandId::ColorByLevels, false),
        separator(),
        toggle("&Wireframe\tW", CommandId::Wireframe, false),
        toggle("Li&ghting enabled\tS", CommandId::LightingEnabled, true),
        toggle("Background sky\tCtrl+K", CommandId::BackgroundSky, true),
        separator(),
        item("&Reset view\tESC", CommandId::ResetView),

        popup("&Properties"),
        item("Design &strand distribution\tCtrl+D", CommandId::DesignStrandDistribution),
        item("Design &branching angles\tCtrl+B", CommandId::DesignBranchingAngles),
        item("Design branch &length\tCtrl+L", CommandId::DesignBranchLength),
        item("Design branch length s&caling\tCtrl+C", CommandId::DesignBranchLengthScaling),
        item("Design &gravimorphism impact distribution\tCtrl+G", CommandId::DesignGravimorphism),
        item("&Advanced tree properties\tCtrl+A", CommandId::AdvancedProperties),
        separator(),
        item("&Enlarge leave size\tQ", CommandId::EnlargeLeafSize),
        item("&Reduce leave size\tA", CommandId::ReduceLeafSize),
        separator(),
        item("Set bark te&xture", CommandId::SetBarkTexture),
        item("Set leaf tex&ture", CommandId::SetLeafTexture),

        popup("&Animation"),
        toggle("G&row\tR", CommandId::Grow, false),
        toggle("&Orbit around\tO", CommandId::OrbitAround, false),
        toggle("&Wind sway\tY", CommandId::WindSway, false),

        popup("&Help"),
        item("&About\tF1", CommandId::About),
    };
    return table;
}

const std::vector<KeyOnlyCommand>& keyOnlyCommands() {
    // The Shift forms are rows of their own because each maps to a separate command:
    // DesignSession's steps are one unit for a plain arrow and ten with Shift.
    static const std::vector<KeyOnlyCommand> keys = {
        {"Up", CommandId::TreeUp},
        {"Down", CommandId::TreeDown},
        {"Shift+Up", CommandId::TreeUpFast},
        {"Shift+Down", CommandId::TreeDownFast},
        {"Left", CommandId::TreeLeft},
        {"Right", CommandId::TreeRight},
        {"Shift+Left", CommandId::TreeLeftFast},
        {"Shift+Right", CommandId::TreeRightFast},
    };
    return keys;
}

}  // namespace fernwick
