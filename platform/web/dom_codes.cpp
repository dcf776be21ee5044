/*
 * Translates a browser's KeyboardEvent.code string into a PcKey by searching a constant table.
 * Nothing is stored between calls, and the table is the only place where the two namings meet, so
 * a key missing from it is reported as unknown.
 */
#include "platform/web/dom_codes.h"

namespace platform {

namespace {

// The view points at a string literal, which lives as long as the program, so the table owns no
// memory.
struct DomKey {
  std::string_view code;
  PcKey key;
};

// Left and right keys and the keypad have rows of their own: "Enter" and "NumpadEnter" give
// different keys, as do "Digit1" and "Numpad1". The codes name positions, not characters: on a
// French keyboard the key marked A sends "KeyQ" and so becomes kQ. No code may appear twice, since
// the search would never reach the second row. The order of the rows has no effect on the result.
constexpr DomKey kDomKeys[] = {
    {"Escape", PcKey::kEscape},
    {"Digit1", PcKey::k1},
    {"Digit2", PcKey::k2},
    {"Digit3", PcKey::k3},
    {"Digit4", PcKey::k4},
    {"Digit5", PcKey::k5},
    {"Digit6", PcKey::k6},
    {"Digit7", PcKey::k7},
    {"Digit8", PcKey::k8},
    {"Digit9", PcKey::k9},
    {"Digit0", PcKey::k0},
    {"Minus", PcKey::kMinus},
    {"Equal", PcKey::kEquals},
    {"Backspace", PcKey::kBackspace},
    {"Tab", PcKey::kTab},
    {"KeyQ", PcKey::kQ},
    {"KeyW", PcKey::kW},
    {"KeyE", PcKey::kE},
    {"KeyR", PcKey::kR},
    {"KeyT", PcKey::kT},
    {"KeyY", PcKey::kY},
    {"KeyU", PcKey::kU},
    {"KeyI", PcKey::kI},
    {"KeyO", PcKey::kO},
    {"KeyP", PcKey::kP},
    {"BracketLeft", PcKey::kLeftBracket},
    {"BracketRight", PcKey::kRightBracket},
    {"Enter", PcKey::kEnter},
    {"ControlLeft", PcKey::kLeftCtrl},
    {"KeyA", PcKey::kA},
    {"KeyS", PcKey::kS},
    {"KeyD", PcKey::kD},
    {"KeyF", PcKey::kF},
    {"KeyG", PcKey::kG},
    {"KeyH", PcKey::kH},
    {"KeyJ", PcKey::kJ},
    {"KeyK", PcKey::kK},
    {"KeyL", PcKey::kL},
    {"Semicolon", PcKey::kSemicolon},
    {"Quote", PcKey::kQuote},
    {"Backquote", PcKey::kBackquote},
    {"ShiftLeft", PcKey::kLeftShift},
    {"Backslash", PcKey::kBackslash},
    {"KeyZ", PcKey::kZ},
    {"KeyX", PcKey::kX},
    {"KeyC", PcKey::kC},
    {"KeyV", PcKey::kV},
    {"KeyB", PcKey::kB},
    {"KeyN", PcKey::kN},
    {"KeyM", PcKey::kM},
    {"Comma", PcKey::kComma},
    {"Period", PcKey::kPeriod},
    {"Slash", PcKey::kSlash},
    {"ShiftRight", PcKey::kRightShift},
    {"NumpadMultiply", PcKey::kKeypadStar},
    {"AltLeft", PcKey::kLeftAlt},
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
    {"Numpad7", PcKey::kKeypad7},
    {"Numpad8", PcKey::kKeypad8},
    {"Numpad9", PcKey::kKeypad9},
    {"NumpadSubtract", PcKey::kKeypadMinus},
    {"Numpad4", PcKey::kKeypad4},
    {"Numpad5", PcKey::kKeypad5},
    {"Numpad6", PcKey::kKeypad6},
    {"NumpadAdd", PcKey::kKeypadPlus},
    {"Numpad1", PcKey::kKeypad1},
    {"Numpad2", PcKey::kKeypad2},
    {"Numpad3", PcKey::kKeypad3},
    {"Numpad0", PcKey::kKeypad0},
    {"NumpadDecimal", PcKey::kKeypadPeriod},
    {"IntlBackslash", PcKey::kExtraBackslash},
    {"F11", PcKey::kF11},
    {"F12", PcKey::kF12},
    {"NumpadEnter", PcKey::kKeypadEnter},
    {"ControlRight", PcKey::kRightCtrl},
    {"NumpadDivide", PcKey::kKeypadSlash},
    {"PrintScreen", PcKey::kPrintScreen},
    {"AltRight", PcKey::kRightAlt},
    {"Home", PcKey::kHome},
    {"ArrowUp", PcKey::kUp},
    {"PageUp", PcKey::kPageUp},
    {"ArrowLeft", PcKey::kLeft},
    {"ArrowRight", PcKey::kRight},
    {"End", PcKey::kEnd},
    {"ArrowDown", PcKey::kDown},
    {"PageDown", PcKey::kPageDown},
    {"Insert", PcKey::kInsert},
    {"Delete", PcKey::kDelete},
    {"MetaLeft", PcKey::kLeftWindows},
    {"MetaRight", PcKey::kRightWindows},
    {"ContextMenu", PcKey::kMenu},
    {"Pause", PcKey::kPause},
};

}  // namespace

// Sets `key` only when it returns true; on false the caller's value is untouched, so the result
// must be checked first.
bool PcKeyForDomCode(std::string_view code, PcKey& key) {
  for (const DomKey& k : kDomKeys) {
    // The whole string must match, including case: "KeyA" is found, "keya" and "A" are not.
    if (k.code == code) {
      key = k.key;
      return true;
    }
  }
  // Reached for an empty code too, as no row has one.
  return false;
}

}  // namespace platform
