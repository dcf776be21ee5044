#include "platform/sdl/sound_output.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "platform/sdl/quiet_standard_error.h"

namespace platform {

namespace {

int64_t SteadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

void SoundOutput::Start(bool wanted) {
  tried_ = !wanted;
  silentTimer_.Start();
}

void SoundOutput::OpenOnceNeeded() {
  if (tried_ || !machine_.ChipStarted() || machine_.InterruptsOff()) return;
  tried_ = true;
  silentTimer_.Stop();
  SDL_AudioSpec want{}, have{};
  want.freq = kSampleRateHz;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = kBufferSamples;
  want.callback = Callback;
  want.userdata = this;
  // The desktop's sound server before the card itself, unless the user chose.
  if (!SDL_getenv("SDL_AUDIODRIVER")) SDL_SetHint(SDL_HINT_AUDIODRIVER, "pulseaudio,pipewire,alsa");
  {
    QuietStandardError quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
      // Without a device the subsystem goes, and with it the thread that would
      // go on looking for cards (and complaining) in the background.
      if (!device_) {
        const std::string reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_SetError("%s", reason.c_str());
      }
    }
  }
  if (device_) {
    SDL_PauseAudioDevice(device_, 0);
  } else {
    std::fprintf(stderr, "korvale2: no sound device (%s): running silent\n", SDL_GetError());
    silentTimer_.Start();
  }
}

// The audio thread: synthesis and the timer interrupt under the machine lock,
// which the main thread takes while interrupts are off and for each OPL2 write.
void SoundOutput::Callback(void* self, uint8_t* stream, int length) {
  auto* sound = static_cast<SoundOutput*>(self);
  const int64_t start = SteadyNs();
  sound->machine_.RenderAudio(reinterpret_cast<int16_t*>(stream), size_t(length) / sizeof(int16_t));
  const int64_t took = SteadyNs() - start;
  if (took > sound->longestCallbackNs_) sound->longestCallbackNs_ = took;
  ++sound->callbacks_;
}

void SoundOutput::Stop() {
  if (device_) {
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
  silentTimer_.Stop();
}

}  // namespace platform
