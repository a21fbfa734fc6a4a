// One popup request: its kind, its texts and picture, and the callbacks of its buttons. Every
// request takes the next handle of the run; handles are never reused.
#pragma once

#include <string>

#include "game/base/Callback.h"

namespace game {

enum class PopupType { Notice, Setting, Waiting, Feaver, Credit, Coupon };

class PopupItem {
 public:
  explicit PopupItem(PopupType kind) : type(kind), mHandle(sNextHandle++) {}

  int handle() const { return mHandle; }

  PopupType type;
  std::string title;
  std::string description;
  std::string icon;  // resource path of the picture; empty for none
  Callback onConfirm;
  Callback onCancel;
  std::string confirmText;  // empty: the localised default label
  std::string cancelText;

  // The handle the next request will get (0 for the first request of a run).
  static int nextHandle() { return sNextHandle; }

 private:
  int mHandle;
  static inline int sNextHandle = 0;
};

}  // namespace game
