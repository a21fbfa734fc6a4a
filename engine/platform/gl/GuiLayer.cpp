#include "engine/platform/gl/GuiLayer.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>
#include <imgui_freetype.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/AppInfo.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace engine {
namespace {

// The interface renderer's shading language, as the build's OpenGL speaks it.
#if defined(__EMSCRIPTEN__)
constexpr const char* kGuiGlslVersion = "#version 300 es";
#else
constexpr const char* kGuiGlslVersion = "#version 330 core";
#endif

// Latin, Latin-1, General Punctuation (dashes, ellipsis, quotes) and the won sign.
const ImWchar kLatinRanges[] = {0x0020, 0x00FF, 0x2000, 0x206F, 0x20A9, 0x20A9, 0};

bool hasHangul(std::string_view text) {
  // Hangul jamo and syllables are all three-byte UTF-8 sequences from U+1100 upward; every
  // three-byte lead byte from 0xE1 on begins one of them or a CJK character.
  for (unsigned char c : text) {
    if (c >= 0xE1 && c <= 0xED) return true;
  }
  return false;
}

}  // namespace

// `init` can fail halfway, so the backend is shut down only if it started, and before the context
// it is stored in.
GuiLayer::~GuiLayer() {
  if (!mContext) return;
  if (mBackendReady) ImGui_ImplOpenGL3_Shutdown();
  ImGui::DestroyContext(mContext);
}

std::string GuiLayer::findFont(const char* file) {
  namespace fs = std::filesystem;
  // The game's own copy first, then the system's, in the font folders the program names.
  if (std::string own = resolveResource(std::string("Fonts/") + file); !own.empty()) return own;
  for (const std::string& folder : appInfo().systemFontFolders) {
    const fs::path system = fs::path(folder) / file;
    std::error_code ec;
    if (fs::is_regular_file(system, ec)) return system.string();
  }
  return std::string();
}

Status GuiLayer::init() {
  IMGUI_CHECKVERSION();
  mContext = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.Fonts->FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();

  const std::string regular = findFont("NanumGothic.ttf");
  const std::string bold = findFont("NanumGothicBold.ttf");
  if (regular.empty()) {
    logError("font \"Fonts/NanumGothic.ttf\" is missing; the interface uses the built-in font");
    mRegular = io.Fonts->AddFontDefault();
  } else {
    mRegular = io.Fonts->AddFontFromFileTTF(regular.c_str(), kFontPixels, nullptr, kLatinRanges);
  }
  mBold = bold.empty() ? mRegular : io.Fonts->AddFontFromFileTTF(bold.c_str(), kFontPixels, nullptr, kLatinRanges);
  if (!mRegular || !mBold) return Status::error("the interface fonts could not be loaded");
  if (!ImGui_ImplOpenGL3_Init(kGuiGlslVersion)) return Status::error("the interface renderer could not start");
  mBackendReady = true;
  return Status::ok();
}

void GuiLayer::rebuildAtlas() {
  ImGuiIO& io = ImGui::GetIO();
  const std::string file = findFont("NanumGothic.ttf");
  if (file.empty()) {
    // Any non-null `mHangul` stops `beginFrame` from trying again each frame.
    mHangul = mRegular;
    return;
  }
  ImFontConfig config;
  config.OversampleH = 1;
  // Korean text is smaller on screen than the big counters: a smaller raster keeps the atlas small.
  mHangul = io.Fonts->AddFontFromFileTTF(file.c_str(), 32, &config, io.Fonts->GetGlyphRangesKorean());
  if (!mHangul) {
    logError("font \"Fonts/NanumGothic.ttf\" has no Hangul; Korean text shows in the Latin font");
    mHangul = mRegular;
    return;
  }
  // The texture on the GPU still holds the old atlas, so it is replaced by one built with the new
  // glyphs.
  ImGui_ImplOpenGL3_DestroyFontsTexture();
  ImGui_ImplOpenGL3_CreateFontsTexture();
}

void GuiLayer::beginFrame(int width, int height, float deltaSeconds) {
  // Must precede `NewFrame`, which locks the atlas until the frame ends.
  if (mHangulWanted && !mHangul) rebuildAtlas();
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
  io.DisplayFramebufferScale = ImVec2(1, 1);
  // ImGui requires a positive time step, so a zero or negative one becomes 1/60 s.
  io.DeltaTime = deltaSeconds > 0 ? deltaSeconds : 1.0f / 60.0f;
  ImGui_ImplOpenGL3_NewFrame();
  ImGui::NewFrame();
}

void GuiLayer::render() {
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

ImDrawList& GuiLayer::drawList() { return *ImGui::GetBackgroundDrawList(); }

ImFont* GuiLayer::fontFor(std::string_view text, bool bold) {
  if (hasHangul(text)) {
    // There is a single Hangul font, so `bold` has no effect here.
    if (mHangul) return mHangul;
    mHangulWanted = true;
  }
  return bold ? mBold : mRegular;
}

// The name changes when the atlas is rebuilt, so fetch it after `beginFrame` rather than keeping
// it.
unsigned GuiLayer::fontTexture() const {
  return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(ImGui::GetIO().Fonts->TexID));
}

}  // namespace engine
