/*
 * Translates SDL key events into the bytes a PC keyboard would send. A fixed table pairs SDL
 * scancodes with PcKey values; the lookup finds the pair and hands the PcKey to the
 * AppendScanBytes overload that produces the bytes. The code keeps no state between calls, so
 * pressing, releasing and repeating are entirely the caller's to track. Keys outside the table are
 * reported by the return value and add nothing to the output.
 */
#include "platform/sdl/scan_codes.h"

namespace platform {

namespace {

// One pairing of a host key with a PC key. SDL scancodes name physical positions, not the
// characters of the user's layout, so the pairing holds whatever layout the host has set.
struct KeyCode {
  SDL_Scancode key;
  PcKey pcKey;
};

// Each SDL scancode appears once, so the order of the rows does not affect the result; with a
// duplicate, only the first row would count. The reverse is not one to one: SDL_SCANCODE_BACKSLASH
// and SDL_SCANCODE_NONUSHASH both give kBackslash, while SDL_SCANCODE_NONUSBACKSLASH has a PcKey
// of its own. Keypad keys stay apart from their twins on the main block, as with Enter and the
// digits.
constexpr KeyCode kKeys[] = {
    {SDL_SCANCODE_ESCAPE, PcKey::kEscape},
    {SDL_SCANCODE_1, PcKey::k1},
    {SDL_SCANCODE_2, PcKey::k2},
    {SDL_SCANCODE_3, PcKey::k3},
    {SDL_SCANCODE_4, PcKey::k4},
    {SDL_SCANCODE_5, PcKey::k5},
    {SDL_SCANCODE_6, PcKey::k6},
    {SDL_SCANCODE_7, PcKey::k7},
    {SDL_SCANCODE_8, PcKey::k8},
    {SDL_SCANCODE_9, PcKey::k9},
    {SDL_SCANCODE_0, PcKey::k0},
    {SDL_SCANCODE_MINUS, PcKey::kMinus},
    {SDL_SCANCODE_EQUALS, PcKey::kEquals},
    {SDL_SCANCODE_BACKSPACE, PcKey::kBackspace},
    {SDL_SCANCODE_TAB, PcKey::kTab},
    {SDL_SCANCODE_Q, PcKey::kQ},
    {SDL_SCANCODE_W, PcKey::kW},
    {SDL_SCANCODE_E, PcKey::kE},
    {SDL_SCANCODE_R, PcKey::kR},
    {SDL_SCANCODE_T, PcKey::kT},
    {SDL_SCANCODE_Y, PcKey::kY},
    {SDL_SCANCODE_U, PcKey::kU},
    {SDL_SCANCODE_I, PcKey::kI},
    {SDL_SCANCODE_O, PcKey::kO},
    {SDL_SCANCODE_P, PcKey::kP},
    {SDL_SCANCODE_LEFTBRACKET, PcKey::kLeftBracket},
    {SDL_SCANCODE_RIGHTBRACKET, PcKey::kRightBracket},
    {SDL_SCANCODE_RETURN, PcKey::kEnter},
    {SDL_SCANCODE_LCTRL, PcKey::kLeftCtrl},
    {SDL_SCANCODE_A, PcKey::kA},
    {SDL_SCANCODE_S, PcKey::kS},
    {SDL_SCANCODE_D, PcKey::kD},
    {SDL_SCANCODE_F, PcKey::kF},
    {SDL_SCANCODE_G, PcKey::kG},
    {SDL_SCANCODE_H, PcKey::kH},
    {SDL_SCANCODE_J, PcKey::kJ},
    {SDL_SCANCODE_K, PcKey::kK},
    {SDL_SCANCODE_L, PcKey::kL},
    {SDL_SCANCODE_SEMICOLON, PcKey::kSemicolon},
    {SDL_SCANCODE_APOSTROPHE, PcKey::kQuote},
    {SDL_SCANCODE_GRAVE, PcKey::kBackquote},
    {SDL_SCANCODE_LSHIFT, PcKey::kLeftShift},
    {SDL_SCANCODE_BACKSLASH, PcKey::kBackslash},
    {SDL_SCANCODE_NONUSHASH, PcKey::kBackslash},
    {SDL_SCANCODE_Z, PcKey::kZ},
    {SDL_SCANCODE_X, PcKey::kX},
    {SDL_SCANCODE_C, PcKey::kC},
    {SDL_SCANCODE_V, PcKey::kV},
    {SDL_SCANCODE_B, PcKey::kB},
    {SDL_SCANCODE_N, PcKey::kN},
    {SDL_SCANCODE_M, PcKey::kM},
    {SDL_SCANCODE_COMMA, PcKey::kComma},
    {SDL_SCANCODE_PERIOD, PcKey::kPeriod},
    {SDL_SCANCODE_SLASH, PcKey::kSlash},
    {SDL_SCANCODE_RSHIFT, PcKey::kRightShift},
    {SDL_SCANCODE_KP_MULTIPLY, PcKey::kKeypadStar},
    {SDL_SCANCODE_LALT, PcKey::kLeftAlt},
    {SDL_SCANCODE_SPACE, PcKey::kSpace},
    {SDL_SCANCODE_CAPSLOCK, PcKey::kCapsLock},
    {SDL_SCANCODE_F1, PcKey::kF1},
    {SDL_SCANCODE_F2, PcKey::kF2},
    {SDL_SCANCODE_F3, PcKey::kF3},
    {SDL_SCANCODE_F4, PcKey::kF4},
    {SDL_SCANCODE_F5, PcKey::kF5},
    {SDL_SCANCODE_F6, PcKey::kF6},
    {SDL_SCANCODE_F7, PcKey::kF7},
    {SDL_SCANCODE_F8, PcKey::kF8},
    {SDL_SCANCODE_F9, PcKey::kF9},
    {SDL_SCANCODE_F10, PcKey::kF10},
    {SDL_SCANCODE_NUMLOCKCLEAR, PcKey::kNumLock},
    {SDL_SCANCODE_SCROLLLOCK, PcKey::kScrollLock},
    {SDL_SCANCODE_KP_7, PcKey::kKeypad7},
    {SDL_SCANCODE_KP_8, PcKey::kKeypad8},
    {SDL_SCANCODE_KP_9, PcKey::kKeypad9},
    {SDL_SCANCODE_KP_MINUS, PcKey::kKeypadMinus},
    {SDL_SCANCODE_KP_4, PcKey::kKeypad4},
    {SDL_SCANCODE_KP_5, PcKey::kKeypad5},
    {SDL_SCANCODE_KP_6, PcKey::kKeypad6},
    {SDL_SCANCODE_KP_PLUS, PcKey::kKeypadPlus},
    {SDL_SCANCODE_KP_1, PcKey::kKeypad1},
    {SDL_SCANCODE_KP_2, PcKey::kKeypad2},
    {SDL_SCANCODE_KP_3, PcKey::kKeypad3},
    {SDL_SCANCODE_KP_0, PcKey::kKeypad0},
    {SDL_SCANCODE_KP_PERIOD, PcKey::kKeypadPeriod},
    {SDL_SCANCODE_NONUSBACKSLASH, PcKey::kExtraBackslash},
    {SDL_SCANCODE_F11, PcKey::kF11},
    {SDL_SCANCODE_F12, PcKey::kF12},
    {SDL_SCANCODE_KP_ENTER, PcKey::kKeypadEnter},
    {SDL_SCANCODE_RCTRL, PcKey::kRightCtrl},
    {SDL_SCANCODE_KP_DIVIDE, PcKey::kKeypadSlash},
    {SDL_SCANCODE_PRINTSCREEN, PcKey::kPrintScreen},
    {SDL_SCANCODE_RALT, PcKey::kRightAlt},
    {SDL_SCANCODE_HOME, PcKey::kHome},
    {SDL_SCANCODE_UP, PcKey::kUp},
    {SDL_SCANCODE_PAGEUP, PcKey::kPageUp},
    {SDL_SCANCODE_LEFT, PcKey::kLeft},
    {SDL_SCANCODE_RIGHT, PcKey::kRight},
    {SDL_SCANCODE_END, PcKey::kEnd},
    {SDL_SCANCODE_DOWN, PcKey::kDown},
    {SDL_SCANCODE_PAGEDOWN, PcKey::kPageDown},
    {SDL_SCANCODE_INSERT, PcKey::kInsert},
    {SDL_SCANCODE_DELETE, PcKey::kDelete},
    {SDL_SCANCODE_LGUI, PcKey::kLeftWindows},
    {SDL_SCANCODE_RGUI, PcKey::kRightWindows},
    {SDL_SCANCODE_APPLICATION, PcKey::kMenu},
    {SDL_SCANCODE_PAUSE, PcKey::kPause},
};

}  // namespace

// Returns whether the key is in the table. Bytes go to the end of `out`, so several events can be
// collected in one vector; for an unknown key `out` is left as it was.
bool AppendScanBytes(SDL_Scancode key, bool released, std::vector<uint8_t>& out) {
  // A linear search is enough for a table of this size, at one lookup per key event.
  for (const KeyCode& k : kKeys) {
    if (k.key != key) continue;
    // Not a recursion: the PcKey argument selects the other overload, which gets `released`
    // unchanged and so decides how a press and a release differ.
    AppendScanBytes(k.pcKey, released, out);
    return true;
  }
  // Reached for keys without a row, such as F13 or the media keys.
  return false;
}

}  // namespace platform
