// The Dear ImGui context of the window: FreeType-rasterised NanumGothic fonts (Latin at once,
// Hangul added the first time a text needs it), a frame per game frame, and drawing its lists
// with OpenGL.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Status.h"

struct ImFont;
struct ImDrawList;
struct ImGuiContext;

namespace engine {

class GuiLayer {
 public:
  // Interface text is rasterised at this size and scaled to the size asked for.
  static constexpr float kFontPixels = 56;

  GuiLayer() = default;
  ~GuiLayer();
  GuiLayer(const GuiLayer&) = delete;
  GuiLayer& operator=(const GuiLayer&) = delete;

  Status init();
  // Starts a frame for a drawable of this size; the atlas grows here when Hangul was asked for.
  void beginFrame(int width, int height, float deltaSeconds);
  void render();

  ImDrawList& drawList();
  ImFont* regular() const { return mRegular; }
  ImFont* bold() const { return mBold; }
  // The font for `text`: the Hangul font for Korean text (requested for the next frame when it is
  // not built yet, with the Latin font meanwhile).
  ImFont* fontFor(std::string_view text, bool bold);
  unsigned fontTexture() const;

  // Where the font files are looked for: the game's assets, then the system's fonts.
  static std::string findFont(const char* file);

 private:
  void rebuildAtlas();

  ImGuiContext* mContext = nullptr;
  ImFont* mRegular = nullptr;
  ImFont* mBold = nullptr;
  ImFont* mHangul = nullptr;
  bool mHangulWanted = false;
  bool mBackendReady = false;
};

}  // namespace engine
