// The list menu: list file parsing, drawing the window, key navigation.
#include "textscreen/list_menu.h"

#include <algorithm>
#include <utility>

#include "platform/machine/key_codes.h"

namespace textscreen {

namespace {

constexpr size_t kNameCapacity = 32;
constexpr int kMaxLineFeeds = 255;
constexpr uint8_t kQuote = '"';
constexpr uint8_t kLineFeed = 10;

constexpr uint8_t kNormalForeground = 13, kNormalBackground = 0;      // light magenta on black
constexpr uint8_t kSelectedForeground = 15, kSelectedBackground = 5;  // white on magenta

void Append(std::string& text, uint8_t c) {
  if (text.size() < kNameCapacity) text.push_back(char(c));
}

}  // namespace

void ListMenu::Init(int16_t windowLeft, int16_t windowTop, int16_t windowRight, int16_t windowBottom) {
  left = windowLeft;
  top = windowTop;
  right = windowRight;
  bottom = windowBottom;
  entries.clear();
  count = 0;
  selected = -1;
  firstVisible = 0;
  dirty = true;
  selectedName.clear();
}

// Label mode takes every byte but the quotation mark, line ends included, so a
// line without a quotation mark becomes the start of the next entry's label.
// File-name mode takes bytes 32-127 and ends the entry at a line feed.
//
// Parsing stops at the 255th line feed that ends an entry. That line feed opens
// no further entry: the list then has 255 entries, every one of them written by
// the file, instead of a 256th that the file never filled in.
void ListMenu::Parse(const uint8_t* data, int32_t size) {
  entries.clear();
  count = 0;
  selected = 0;
  firstVisible = 0;
  if (size <= 0) return;

  std::vector<MenuEntry> work(1);
  bool inFileName = false;
  int lineFeeds = 0;
  for (int32_t i = 0; i < size; ++i) {
    const uint8_t c = data[i];
    MenuEntry& entry = work.back();
    if (!inFileName) {
      if (c == kQuote)
        inFileName = true;
      else
        Append(entry.label, c);
    } else if (c == kLineFeed) {
      if (++lineFeeds == kMaxLineFeeds) break;
      work.emplace_back();
      inFileName = false;
    } else if (c >= 32 && c <= 127) {
      Append(entry.fileName, c);
    }
  }

  const size_t padTo = size_t(std::clamp(right - left + 1, 0, int(kNameCapacity)));
  for (MenuEntry& entry : work)
    if (entry.label.size() < padTo) entry.label.resize(padTo, ' ');
  entries = std::move(work);
  count = int16_t(entries.size());
  dirty = true;
  selectedName = entries[0].fileName;
}

// An entry without a file name cannot keep the highlight: it goes back to the
// nearest entry above that has one (or to entry 0), without scrolling the
// window, so the highlight may sit above the window until the next key.
void ListMenu::Draw(TextCanvas& canvas) {
  if (count <= 0) return;
  while (entries[size_t(selected)].fileName.empty() && selected > 0) --selected;
  selectedName = entries[size_t(selected)].fileName;

  const int w = right - left + 1, h = bottom - top + 1;
  canvas.MoveTo(left, top);
  for (int i = 0; i < h && firstVisible + i < count; ++i) {
    const int j = firstVisible + i;
    std::string text = entries[size_t(j)].label;
    if (int(text.size()) > w) text = text.substr(0, size_t(std::max(w - 2, 0))) + "..";
    if (j == selected) {
      canvas.SetForeground(kSelectedForeground);
      canvas.SetBackground(kSelectedBackground);
    } else {
      canvas.SetForeground(kNormalForeground);
      canvas.SetBackground(kNormalBackground);
    }
    canvas.WriteString(text);
    canvas.MoveTo(left, canvas.GetY() + 1);
  }
  canvas.ShowRect(left, top, right, bottom);
  dirty = false;
}

// Every held key acts once per call, in a fixed order; a key that changes
// nothing (Up on the first entry) still asks for a redraw.
void ListMenu::HandleKeys(const KeyStateTable& keys) {
  const int page = bottom - top + 1;
  int s = selected;
  auto held = [&](uint8_t key) { return keys[key] != 0; };
  auto apply = [&](bool when, int value) {
    if (!when) return;
    s = value;
    dirty = true;
  };
  apply(held(platform::kKeyUp), s - 1);
  apply(held(platform::kKeyDown), s + 1);
  apply(held(platform::kKeyHome) || held(platform::kKeyLeft), 0);
  apply(held(platform::kKeyEnd) || held(platform::kKeyRight), count - 1);
  apply(held(platform::kKeyPgUp), s - page);
  apply(held(platform::kKeyPgDn), s + page);

  if (s > count - 1) s = count - 1;
  if (s < 0) s = 0;
  selected = int16_t(s);
  if (selected < firstVisible) firstVisible = selected;
  if (selected > firstVisible + (bottom - top)) firstVisible = int16_t(selected - (bottom - top));
  // A list without entries has no entry to read: it publishes an empty name,
  // which the viewer takes as nothing to open.
  selectedName = count > 0 ? entries[size_t(selected)].fileName : std::string();
}

}  // namespace textscreen
