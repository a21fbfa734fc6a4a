// Sound output for runs without a sound device: nothing is played, and the mixer's playheads
// follow game time so clips still end and the spectrum still moves.
#include "engine/platform/AudioDevice.h"

namespace engine {
namespace {

class HeadlessAudioDevice : public AudioDevice {
 public:
  Status open(int, std::function<void(std::span<float>)>) override { return Status::ok(); }
  void close() override {}
  bool realTime() const override { return false; }
};

}  // namespace

std::unique_ptr<AudioDevice> createHeadlessAudioDevice() { return std::make_unique<HeadlessAudioDevice>(); }

}  // namespace engine
