// The table of key names.
#include "programs/key_names.h"

#include <cctype>
#include <string>

namespace programs {

using platform::PcKey;

namespace {

// Turns the written name of a key into a PcKey, ignoring case. FindKeyName tries Pause, then walks
// kKeys in order with SameName, and hands a name of one character that matched nothing to
// platform::CharacterKey. Table names and single characters cannot collide, because the table
// holds no name of one character. The table is constant and nothing is kept between calls.
struct KeyName {
  const char* name;
  PcKey key;
};

// Several names may lead to one key: Ctrl, Shift and Alt without a side mean the left one, and
// KPHome is the same key as KP7, while Home is the separate grey key. A new name must differ from
// the others by more than case, since the search stops at the first match and would not reach a
// later duplicate.
constexpr KeyName kKeys[] = {
    {"Esc", PcKey::kEscape},
    {"Escape", PcKey::kEscape},
    {"Minus", PcKey::kMinus},
    {"Equals", PcKey::kEquals},
    {"Backspace", PcKey::kBackspace},
    {"Tab", PcKey::kTab},
    {"LBracket", PcKey::kLeftBracket},
    {"RBracket", PcKey::kRightBracket},
    {"Enter", PcKey::kEnter},
    {"Return", PcKey::kEnter},
    {"LCtrl", PcKey::kLeftCtrl},
    {"Ctrl", PcKey::kLeftCtrl},
    {"Semicolon", PcKey::kSemicolon},
    {"Quote", PcKey::kQuote},
    {"Backquote", PcKey::kBackquote},
    {"LShift", PcKey::kLeftShift},
    {"Shift", PcKey::kLeftShift},
    {"Backslash", PcKey::kBackslash},
    {"Comma", PcKey::kComma},
    {"Period", PcKey::kPeriod},
    {"Slash", PcKey::kSlash},
    {"RShift", PcKey::kRightShift},
    {"KPStar", PcKey::kKeypadStar},
    {"LAlt", PcKey::kLeftAlt},
    {"Alt", PcKey::kLeftAlt},
    {"Space", PcKey::kSpace},
    {"CapsLock", PcKey::kCapsLock},
    {"F1", PcKey::kF1},
    {"F2", PcKey::kF2},
    {"F3", PcKey::kF3},
    {"F4", PcKey::kF4},
    {"F5", PcKey::kF5},
    {"F6", PcKey::kF6},
    {"F7", PcKey::kF7},
    {"F8", PcKey::kF8},
    {"F9", PcKey::kF9},
    {"F10", PcKey::kF10},
    {"NumLock", PcKey::kNumLock},
    {"ScrollLock", PcKey::kScrollLock},
    {"KP7", PcKey::kKeypad7},
    {"KPHome", PcKey::kKeypad7},
    {"KP8", PcKey::kKeypad8},
    {"KPUp", PcKey::kKeypad8},
    {"KP9", PcKey::kKeypad9},
    {"KPPgUp", PcKey::kKeypad9},
    {"KPMinus", PcKey::kKeypadMinus},
    {"KP4", PcKey::kKeypad4},
    {"KPLeft", PcKey::kKeypad4},
    {"KP5", PcKey::kKeypad5},
    {"KP6", PcKey::kKeypad6},
    {"KPRight", PcKey::kKeypad6},
    {"KPPlus", PcKey::kKeypadPlus},
    {"KP1", PcKey::kKeypad1},
    {"KPEnd", PcKey::kKeypad1},
    {"KP2", PcKey::kKeypad2},
    {"KPDown", PcKey::kKeypad2},
    {"KP3", PcKey::kKeypad3},
    {"KPPgDn", PcKey::kKeypad3},
    {"KP0", PcKey::kKeypad0},
    {"KPIns", PcKey::kKeypad0},
    {"KPPeriod", PcKey::kKeypadPeriod},
    {"KPDel", PcKey::kKeypadPeriod},
    {"F11", PcKey::kF11},
    {"F12", PcKey::kF12},
    // The grey keys share the keypad's codes behind the E0h prefix.
    {"KPEnter", PcKey::kKeypadEnter},
    {"RCtrl", PcKey::kRightCtrl},
    {"KPSlash", PcKey::kKeypadSlash},
    {"RAlt", PcKey::kRightAlt},
    {"Home", PcKey::kHome},
    {"Up", PcKey::kUp},
    {"PgUp", PcKey::kPageUp},
    {"PageUp", PcKey::kPageUp},
    {"Left", PcKey::kLeft},
    {"Right", PcKey::kRight},
    {"End", PcKey::kEnd},
    {"Down", PcKey::kDown},
    {"PgDn", PcKey::kPageDown},
    {"PageDown", PcKey::kPageDown},
    {"Insert", PcKey::kInsert},
    {"Ins", PcKey::kInsert},
    {"Delete", PcKey::kDelete},
    {"Del", PcKey::kDelete},
};

bool SameName(std::string_view a, std::string_view b) {
  // Equal sizes are settled first, so the loop can index both texts by the length of `a`.
  if (a.size() != b.size()) return false;
  // The casts matter because std::tolower is undefined for a negative value other than EOF, which
  // a plain char above 127 can be.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(uint8_t(a[i])) != std::tolower(uint8_t(b[i]))) return false;
  return true;
}

}  // namespace

// `key` is written only when a name matches; on false it keeps what the caller had in it.
bool FindKeyName(std::string_view name, PcKey& key) {
  if (SameName(name, "Pause")) {
    key = PcKey::kPause;
    return true;
  }
  for (const KeyName& k : kKeys) {
    if (SameName(name, k.name)) {
      key = k.key;
      return true;
    }
  }
  // An empty name ends here as well, so name[0] below exists.
  if (name.size() != 1) return false;
  const std::optional<PcKey> character = platform::CharacterKey(name[0]);
  if (character) key = *character;
  return character.has_value();
}

}  // namespace programs
