// The SDL sound device: SDL's audio thread asks for frames and the mixer's fill hands over what
// the main thread has mixed ahead.
#include <SDL.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/platform/AudioDevice.h"

namespace engine {
namespace {

class SdlAudioDevice : public AudioDevice {
 public:
  ~SdlAudioDevice() override { close(); }

  Status open(int sampleRate, std::function<void(std::span<float>)> fill) override {
    close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return Status::error(std::string("no sound device: ") + SDL_GetError());
    mFill = std::move(fill);
    SDL_AudioSpec want{};
    want.freq = sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudioDevice::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to whatever the hardware takes.
    mDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (mDevice == 0) {
      const std::string why = SDL_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return Status::error("no sound device: " + why);
    }
    SDL_PauseAudioDevice(mDevice, 0);
    logInfo(std::string("sound device open (") + SDL_GetCurrentAudioDriver() + ")");
    return Status::ok();
  }

  void close() override {
    if (!mDevice) return;
    SDL_CloseAudioDevice(mDevice);  // waits for a running callback
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    mDevice = 0;
  }

  bool realTime() const override { return true; }

 private:
  static void callback(void* self, Uint8* stream, int bytes) {
    auto* device = static_cast<SdlAudioDevice*>(self);
    device->mFill(std::span(reinterpret_cast<float*>(stream), static_cast<size_t>(bytes) / sizeof(float)));
  }

  SDL_AudioDeviceID mDevice = 0;
  std::function<void(std::span<float>)> mFill;
};

}  // namespace

std::unique_ptr<AudioDevice> createSdlAudioDevice() { return std::make_unique<SdlAudioDevice>(); }

}  // namespace engine
