#include "platform/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>

#include "platform/sdl/quiet_standard_error.h"
#include "platform/sdl/scan_codes.h"
#include "platform/sdl/x11_window.h"

namespace platform {

namespace {

constexpr int kDefaultWindowWidth = 960;
constexpr int kDefaultWindowHeight = 720;

int64_t SteadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Copies each pixel `copiesX` times across and each row `copiesY` times down.
void CopyPixels(const Image& image, int copiesX, int copiesY, uint8_t* out, int pitch) {
  const size_t rowBytes = size_t(image.width) * size_t(copiesX) * 4;
  for (int y = 0; y < image.height; ++y) {
    uint8_t* first = out + size_t(y) * size_t(copiesY) * size_t(pitch);
    const uint8_t* in = image.rgba.data() + size_t(y) * size_t(image.width) * 4;
    for (int x = 0; x < image.width; ++x)
      for (int k = 0; k < copiesX; ++k)
        std::memcpy(first + (size_t(x) * size_t(copiesX) + size_t(k)) * 4, in + x * 4, 4);
    for (int k = 1; k < copiesY; ++k) std::memcpy(first + size_t(k) * size_t(pitch), first, rowBytes);
  }
}

}  // namespace

SdlHost::SdlHost(Machine& machine) : machine_(machine) {
  machine_.AttachHost(this);
  startTicks_ = SteadyNs();
}

SdlHost::~SdlHost() { Shutdown(); }

bool SdlHost::Start(std::string& error) {
  std::optional<QuietStandardError> quiet(std::in_place);
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot open a window (no display?): ") + SDL_GetError();
    return false;
  }
  // Without a display SDL falls back to drivers that show nothing; only a user who
  // asks for one by name gets it.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
    const bool named = SDL_getenv("DISPLAY") || SDL_getenv("WAYLAND_DISPLAY");
    error = named ? "cannot open a window: the display that DISPLAY or WAYLAND_DISPLAY names cannot be reached"
                  : "cannot open a window: no display (DISPLAY or WAYLAND_DISPLAY is not set)";
    Shutdown();
    return false;
  }
  window_ = SDL_CreateWindow(Title("").c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kDefaultWindowWidth,
                             kDefaultWindowHeight, SDL_WINDOW_RESIZABLE);
  if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!window_ || !renderer_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    Shutdown();
    return false;
  }
  quiet.reset();

  sound_.Start(soundWanted_);
  terminal_.Start();
  PresentIfDue(true);
  return true;
}

void SdlHost::Shutdown() {
  terminal_.Stop();
  sound_.Stop();
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  if (SDL_WasInit(0)) SDL_Quit();
}

int64_t SdlHost::NowNs() { return SteadyNs() - startTicks_; }

void SdlHost::PumpEvents() {
  sound_.OpenOnceNeeded();
  scanBytes_.clear();
  terminal_.Poll(NowNs(), scanBytes_);
  for (uint8_t byte : scanBytes_) machine_.KeyboardInterrupt(byte);
  if (!scanBytes_.empty()) inputDelivered_ = true;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        Shutdown();
        throw HostStopped(HostStopped::Reason::kEnded, "the window was closed");
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          PresentIfDue(true);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const SDL_Keysym& key = event.key.keysym;
        // Alt+Enter belongs to the window, as in a DOS box: full screen on and off.
        if (key.scancode == SDL_SCANCODE_RETURN && (key.mod & KMOD_ALT)) {
          if (event.type == SDL_KEYDOWN && !event.key.repeat) ToggleFullScreen();
          break;
        }
        scanBytes_.clear();
        if (AppendScanBytes(key.scancode, event.type == SDL_KEYUP, scanBytes_)) {
          for (uint8_t byte : scanBytes_) machine_.KeyboardInterrupt(byte);
          inputDelivered_ = true;
        }
        break;
      }
      default:
        break;
    }
  }
}

bool SdlHost::DisplayChanged(uint64_t frame) {
  const uint64_t key = DisplayKey(machine_.vga, frame);
  if (shown_ == key) return false;
  shown_ = key;
  return true;
}

void SdlHost::PresentIfDue(bool force) {
  if (!renderer_) return;
  const auto frame = int64_t(FrameAt(machine_.vga, NowNs()));
  if (frame == lastFrame_ && !force) return;
  lastFrame_ = frame;
  const bool changed = DisplayChanged(uint64_t(frame));
  if (!changed && !force) return;

  ComposeFrame(machine_.vga, uint64_t(frame), image_);
  // The plan follows the drawable's real size, which full screen changes.
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const ScalingPlan plan = PlanScaling(scaling_, image_.width, image_.height, width, height);
  const int copiedWidth = image_.width * plan.copiesX, copiedHeight = image_.height * plan.copiesY;
  if (!texture_ || textureWidth_ != copiedWidth || textureHeight_ != copiedHeight || textureLinear_ != plan.linear) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, copiedWidth, copiedHeight);
    if (texture_) SDL_SetTextureScaleMode(texture_, plan.linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    textureWidth_ = copiedWidth;
    textureHeight_ = copiedHeight;
    textureLinear_ = plan.linear;
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (texture_ && SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
    CopyPixels(image_, plan.copiesX, plan.copiesY, static_cast<uint8_t*>(pixels), pitch);
    SDL_UnlockTexture(texture_);
  }
  const SDL_Rect target{plan.x, plan.y, plan.width, plan.height};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  SDL_RenderPresent(renderer_);
}

void SdlHost::ToggleFullScreen() {
  fullScreen_ = !fullScreen_;
  SDL_SetWindowFullscreen(window_, fullScreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  FitWindowWithoutManager(window_, fullScreen_);
  PresentIfDue(true);
}

void SdlHost::WaitUntil(int64_t ns) {
  for (;;) {
    PumpEvents();
    PresentIfDue();
    const int64_t now = NowNs();
    if (now >= ns) return;
    const int64_t until = std::min(ns, FrameStartNs(machine_.vga, FrameAt(machine_.vga, now) + 1));
    std::this_thread::sleep_for(std::chrono::nanoseconds(until - now));
  }
}

// Sleeps until an input event arrives or the picture can change, so that a viewer
// polling its key table costs almost nothing and still reacts at once. Only the
// main thread writes the display's state, and it is here. A polling pass changes
// nothing without input, but the pass after the one that brought input may act
// on it without a platform call (leave its loop, say): that one sleeps to the
// next frame at the latest. Input is delivered after the sleep, so that the
// program sees it before the next one.
void SdlHost::Idle() {
  PresentIfDue();
  const bool afterInput = inputDelivered_;
  inputDelivered_ = false;
  int timeoutMs = MsUntilDisplayMayChange(afterInput);
  // The terminal's keys wake no SDL wait: while it gives keys, it is looked at
  // every few milliseconds (its keys' releases are due after a fixed hold too).
  if (terminal_.active()) timeoutMs = timeoutMs < 0 ? kTerminalPollMs : std::min(timeoutMs, kTerminalPollMs);
  SDL_WaitEventTimeout(nullptr, timeoutMs);
  PumpEvents();
}

// The next frame if the picture on screen is not the device state's (or when
// asked), else the next frame at which the state shows differently by itself;
// -1 when none comes.
int SdlHost::MsUntilDisplayMayChange(bool nextFrameAtLatest) {
  const int64_t now = NowNs();
  const uint64_t frame = FrameAt(machine_.vga, now);
  const bool pending = nextFrameAtLatest || shown_ != DisplayKey(machine_.vga, frame);
  const uint64_t next = pending ? frame + 1 : NextChangingFrame(machine_.vga, frame);
  return MsUntilFrame(machine_.vga, next, now);
}

void SdlHost::WaitForKey() { Idle(); }

void SdlHost::SetTitle(const std::string& itemTitle) {
  if (window_) SDL_SetWindowTitle(window_, Title(itemTitle).c_str());
}

}  // namespace platform
