#include "platform/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <string>

#include "platform/machine/pc_key.h"
#include "platform/web/dom_codes.h"

// The page's side of the host lives in page.js, as Module.page; these are the
// calls across. Each is short and synchronous except KorvaleYield.
EM_JS(int, KorvalePackSize, (), { return Module.page.pack.length; });
EM_JS(void, KorvaleCopyPack, (uint8_t * to), { HEAPU8.set(Module.page.pack, to); });
// 0: no key waiting; 1: the key `code` went down; 2: it went up.
EM_JS(int, KorvaleTakeKey, (char* code, int size), {
  const key = Module.page.takeKey();
  if (!key) return 0;
  stringToUTF8(key.code, code, size);
  return key.down ? 1 : 2;
});
EM_JS(int, KorvaleStopWanted, (), { return Module.page.stopWanted ? 1 : 0; });
// The sample count the sound should have reached by now (the audio clock's
// position plus the lead, or the wall clock while no sound plays), and whether
// samples are heard at all.
EM_JS(double, KorvaleSamplesDue, (double rendered), { return Module.page.audio.samplesDue(rendered); });
EM_JS(int, KorvaleSoundLive, (), { return Module.page.audio.live ? 1 : 0; });
EM_JS(void, KorvalePlay, (const int16_t* samples, int count, double first),
      { Module.page.audio.play(HEAP16.subarray(samples >> 1, (samples >> 1) + count), first); });
EM_JS(void, KorvaleConsoleText, (const char* text, int length),
      { Module.page.consoleText(HEAPU8.subarray(text, text + length)); });
EM_JS(void, KorvaleShowPicture, (const uint8_t* rgba, int width, int height),
      { Module.page.showPicture(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height); });
EM_JS(void, KorvaleEnded, (int code), { Module.page.ended(code); });
EM_JS(void, KorvaleSetTitle, (const char* title, int itemOpen), {
  document.title = UTF8ToString(title);
  Module.page.itemOpen = !!itemOpen;
});
// While the console waits for a key the page gives the program the letters and digits too.
EM_JS(void, KorvaleAsking, (int asking), { Module.page.setAsking(asking != 0); });
EM_ASYNC_JS(void, KorvaleYield, (double ms), { await Module.page.yieldFor(ms); });

namespace platform {

namespace {

// Enough for a frame's sound at once; a longer stretch goes in several pieces.
constexpr size_t kSoundChunk = 4096;
// The longest the program sleeps unserviced: a key wakes it sooner, and the
// sound's lead is several times longer.
constexpr int64_t kLongestYieldNs = 30000000;

}  // namespace

WebHost::WebHost(Machine& machine) : machine_(machine), sound_(kSoundChunk) {
  machine_.AttachHost(this);
  startMs_ = emscripten_get_now();
}

std::vector<uint8_t> WebHost::TakePack() {
  std::vector<uint8_t> pack(static_cast<size_t>(KorvalePackSize()));
  KorvaleCopyPack(pack.data());
  return pack;
}

int64_t WebHost::NowNs() { return int64_t((emscripten_get_now() - startMs_) * 1e6); }

void WebHost::DeliverKeys() {
  char code[32];
  for (int event; (event = KorvaleTakeKey(code, sizeof code)) != 0;) {
    PcKey key;
    if (!PcKeyForDomCode(code, key)) continue;
    scanBytes_.clear();
    AppendScanBytes(key, event == 2, scanBytes_);
    for (uint8_t byte : scanBytes_) machine_.KeyboardInterrupt(byte);
  }
}

// The timer interrupt runs inside RenderAudio at exactly its samples, so the
// music's ticks follow the sound that is heard; without sound they follow the
// wall clock, as the desktop's silent timer does.
void WebHost::RenderSound() {
  const double due = KorvaleSamplesDue(double(samplesRendered_));
  const bool live = KorvaleSoundLive();
  while (double(samplesRendered_) < due) {
    const size_t n = size_t(std::min<double>(due - double(samplesRendered_), double(kSoundChunk)));
    machine_.RenderAudio(live ? sound_.data() : nullptr, n);
    if (live) KorvalePlay(sound_.data(), int(n), double(samplesRendered_));
    samplesRendered_ += n;
  }
}

void WebHost::ShowConsoleText() {
  const std::string& text = machine_.console.Transcript();
  if (text.size() == consoleShown_) return;
  KorvaleConsoleText(text.data() + consoleShown_, int(text.size() - consoleShown_));
  consoleShown_ = text.size();
}

// Checked in every wait, so the picture follows the program at once; the page
// draws the newest one on its next animation frame.
void WebHost::PresentIfChanged(bool force) {
  const uint64_t frame = FrameAt(machine_.vga, NowNs());
  const uint64_t key = DisplayKey(machine_.vga, frame);
  if (shown_ == key && !force) return;
  shown_ = key;
  ComposeFrame(machine_.vga, frame, image_);
  KorvaleShowPicture(image_.rgba.data(), image_.width, image_.height);
}

void WebHost::Service() {
  if (KorvaleStopWanted()) throw HostStopped(HostStopped::Reason::kEnded, "the page opened another pack");
  DeliverKeys();
  RenderSound();
  ShowConsoleText();
  PresentIfChanged(false);
}

// A blinking cursor or blinking characters change the picture with the frame
// clock alone: the program's sleep ends there too.
void WebHost::Yield(int64_t ns) {
  const Vga& vga = machine_.vga;
  const int64_t now = NowNs();
  ns = std::clamp<int64_t>(ns, 0, kLongestYieldNs);
  const uint64_t next = NextChangingFrame(vga, FrameAt(vga, now));
  if (next != kNoChangingFrame) ns = std::min(ns, FrameStartNs(vga, next) + 1 - now);
  KorvaleYield(double(ns) / 1e6);
}

void WebHost::WaitUntil(int64_t ns) {
  for (;;) {
    Service();
    const int64_t now = NowNs();
    if (now >= ns) return;
    Yield(ns - now);
  }
}

// Nothing pending: the browser has its turn until a key comes or the sound or
// the picture needs the program, so a viewer polling its key table costs almost
// nothing.
void WebHost::Idle() {
  Service();
  Yield(kLongestYieldNs);
}

void WebHost::WaitForKey() {
  KorvaleAsking(1);
  Idle();
  KorvaleAsking(0);
}

void WebHost::Finish(int exitCode) {
  ShowConsoleText();
  PresentIfChanged(true);
  KorvaleEnded(exitCode);
}

void WebHost::SetTitle(const std::string& itemTitle) { KorvaleSetTitle(Title(itemTitle).c_str(), !itemTitle.empty()); }

}  // namespace platform
