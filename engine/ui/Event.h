// A list of listeners, invoked in the order they were added. Listeners may add or remove
// listeners while it is being invoked; the changes apply from the next invocation.
#pragma once

#include <functional>
#include <vector>

namespace engine {

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;
  void addListener(Listener listener) { mListeners.push_back(std::move(listener)); }
  void removeAllListeners() { mListeners.clear(); }
  int listenerCount() const { return static_cast<int>(mListeners.size()); }
  void invoke(Args... args) const {
    const auto listeners = mListeners;
    for (const auto& l : listeners) l(args...);
  }

 private:
  std::vector<Listener> mListeners;
};

}  // namespace engine
