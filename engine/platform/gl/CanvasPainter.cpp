/*
 * Draws the world's canvas controls and the recorded immediate-mode calls into one ImGui draw
 * list, then turns pointer and keyboard input into changes of the controls. paint walks the
 * control tree parent before child, and interactive controls add a target rectangle as they are
 * drawn, so the pointer is tested against this frame's layout in drawing order. Hover, press and
 * focus are updated only after the drawing. Changes to controls are queued in mActions and run
 * last, when the walk and the hit test are over.
 */
#include "engine/platform/gl/CanvasPainter.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/gl/GlRenderer.h"
#include "engine/platform/gl/GuiLayer.h"
#include "engine/render/Components.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ImmediateGui.h"
#include "engine/ui/RichText.h"

namespace engine {
namespace {

// Each channel is clamped before packing, so an over-bright colour cannot spill into its
// neighbour's bits. Adding 0.5 rounds to the nearest step: 0.5 becomes 128.
ImU32 toU32(Color c, float alphaScale = 1) {
  auto b = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a * alphaScale));
}

// A positive k moves each channel that share of the way to white, a negative one towards black;
// alpha stays. A channel of 0.4 becomes 0.49 with k 0.15 and 0.3 with k -0.25.
Color shade(Color c, float k) {
  if (k >= 0) return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a};
  return {c.r * (1 + k), c.g * (1 + k), c.b * (1 + k), c.a};
}

ImVec2 v2(float x, float y) { return ImVec2(x, y); }

const std::string kNoText;

// Small controls are pill-like; large panels keep gentle corners, and a panel over the whole
// screen (a dimming backdrop) has none.
float rounding(const ScreenRect& r, float scale) {
  // At scale 1 a 200 by 100 box gets a radius of 22; the cap of 34 takes over once the shorter
  // side passes about 155.
  return std::min(std::min(r.w, r.h) * 0.22f, 34.0f * scale);
}

// The smallest share of its size a text shrinks to before it is allowed to wrap further.
constexpr float kSmallestShrink = 0.5f;

void addRuns(ImDrawList& dl, ImFont* font, float size, float x, float y, const std::vector<TextRun>& runs, Color base,
             float alphaScale, float wrap) {
  for (const TextRun& run : runs) {
    Color c = run.color.value_or(base);
    c.a *= base.a * alphaScale;
    dl.AddText(font, size, v2(x, y), toU32(c), run.text.c_str(), nullptr, wrap);
    // Measured without wrapping, so the next run starts exactly where this one ends on the same
    // line.
    x += font->CalcTextSizeA(size, FLT_MAX, 0, run.text.c_str()).x;
  }
}

// The part of a picture of `pictureAspect` (width / height) that fills a rectangle of `rect`'s
// shape without stretching: uv0..uv1, cut evenly from both sides.
void coverUv(float pictureAspect, const ScreenRect& rect, ImVec2& uv0, ImVec2& uv1) {
  // Without an area or an aspect there is nothing to divide by, so the caller's uv range stays as
  // it was.
  if (rect.w <= 0 || rect.h <= 0 || pictureAspect <= 0) return;
  const float rectAspect = rect.w / rect.h;
  const float du = uv1.x - uv0.x, dv = uv1.y - uv0.y;
  // A square picture in a 200 by 100 rectangle keeps half its height, so v runs from 0.25 to 0.75.
  // For a range that runs backwards (1 to 0) dv is negative and so is the cut, which still trims
  // inwards and keeps the flip.
  if (rectAspect > pictureAspect) {
    const float keep = pictureAspect / rectAspect;  // share of the height shown
    const float cut = dv * (1 - keep) / 2;
    uv0.y += cut;
    uv1.y -= cut;
  } else {
    const float keep = rectAspect / pictureAspect;
    const float cut = du * (1 - keep) / 2;
    uv0.x += cut;
    uv1.x -= cut;
  }
}

}  // namespace

// Measures at the wanted size and shrinks by 8 percent a step until the text fits or reaches
// kSmallestShrink. At that floor it returns anyway, with `fits` telling whether the box was large
// enough.
TextFit fitText(ImFont* font, float size, float width, float height, std::string_view text, bool wrapText) {
  TextFit fit;
  fit.size = size;
  if (text.empty() || size <= 0) return fit;
  // Tags take no room on screen, so the measuring uses the text without them; a changed length is
  // the sign that there were some.
  const std::string plain = stripRichText(text);
  const bool coloured = plain.size() != text.size();
  // Coloured runs are laid out on one line, so they shrink until they fit across.
  const bool wraps = wrapText && !coloured;
  for (;;) {
    // ImGui takes a wrap width of 0 as no wrapping, so the width is kept to at least one font size
    // even for a box with no width.
    const float wrap = wraps ? std::max(width, fit.size) : 0.0f;
    const ImVec2 extent = font->CalcTextSizeA(fit.size, FLT_MAX, wrap, plain.c_str());
    fit.width = extent.x;
    fit.height = extent.y;
    // Text that may not wrap always counts as fitting, so it returns on the first pass at full
    // size. The half pixel of slack keeps rounding from shrinking a text that just fits.
    const bool across = !wrapText || extent.x <= width + 0.5f;
    const bool down = !wrapText || extent.y <= height + 0.5f;
    if ((across && down) || fit.size <= size * kSmallestShrink) {
      fit.fits = across && down;
      return fit;
    }
    // The max makes the last step land exactly on the floor, which ends the loop: size 40 goes to
    // 36.8, 33.9 and so on, and the ninth step stops at 20.
    fit.size = std::max(size * kSmallestShrink, fit.size * 0.92f);
  }
}

namespace {

// Text with a soft drop shadow, so white counters stay readable over the bright stage. A text
// too large for its box shrinks until it fits (wrapping at the box's width); colour tags draw
// their runs in their colours. Returns whether the text fits its box.
bool drawText(ImDrawList& dl, ImFont* font, float size, const ScreenRect& r, const std::string& text, Color color,
              TextAlign align, bool shadow, bool wrapText = true) {
  if (text.empty() || size <= 0) return true;
  const TextFit fit = fitText(font, size, r.w, r.h, text, wrapText);
  const std::vector<TextRun> runs = parseRichText(text);
  // One run without a colour is plain text. Testing the count first also keeps front() away from
  // an empty list.
  const bool coloured = runs.size() != 1 || runs.front().color.has_value();
  // Unwrapped text keeps its own line breaks and may run past its box (a big title).
  const float wrap = wrapText && !coloured ? std::max(r.w, fit.size) : 0.0f;
  float x = r.x;
  if (align == TextAlign::Center) x = r.x + (r.w - fit.width) / 2;
  if (align == TextAlign::Right) x = r.x + r.w - fit.width;
  // Text taller than its box sticks out equally above and below, since it is centred whatever its
  // height.
  const float y = r.y + (r.h - fit.height) / 2;
  if (shadow) {
    const float o = std::max(1.0f, fit.size * 0.05f);
    std::vector<TextRun> dark = runs;
    // Without this reset, tagged runs would cast shadows in their own colours instead of the dark
    // one.
    for (TextRun& run : dark) run.color.reset();
    addRuns(dl, font, fit.size, x + o, y + o, dark, {0, 0, 0, 0.45f * color.a}, 1, wrap);
  }
  addRuns(dl, font, fit.size, x, y, runs, color, 1, wrap);
  return fit.fits;
}

// The middle part of `rect` that holds a picture of `pictureAspect` whole.
ScreenRect containRect(float pictureAspect, const ScreenRect& rect) {
  if (rect.w <= 0 || rect.h <= 0 || pictureAspect <= 0) return rect;
  // A square picture in a 200 by 100 rectangle becomes 100 by 100, moved 50 to the right; the
  // other branch does the same with bars above and below.
  if (rect.w / rect.h > pictureAspect) {
    const float w = rect.h * pictureAspect;
    return {rect.x + (rect.w - w) / 2, rect.y, w, rect.h};
  }
  const float h = rect.w / pictureAspect;
  return {rect.x, rect.y + (rect.h - h) / 2, rect.w, h};
}

}  // namespace

void CanvasPainter::paint(World& world, const Input& input, RecordingGui* immediate) {
  const CanvasLayout layout(input.screenWidth(), input.screenHeight());
  mComposition = input.compositionText();
  // These lists describe one pass only. mTargets holds plain object pointers, and controlRect
  // answers from it until the next pass rebuilds it.
  mTargets.clear();
  mActions.clear();
  mOverflowing.clear();
  mTexts.clear();
  mDrawn = 0;
  const float time = static_cast<float>(world.time().time());
  // Roots are the controls whose parent is not itself a control (the canvas object).
  for (RectTransform* rect : world.findObjectsOfType<RectTransform>()) {
    Object* parent = rect->object().transform().parent();
    if (parent && parent->getComponent<RectTransform>()) continue;
    paintObject(rect->object(), layout.screen(), layout, time);
  }
  if (immediate) paintImmediate(*immediate, layout);
  // The pointer goes first, so text typed in the same frame as a click reaches the field that the
  // click has just focused.
  handlePointer(input, layout);
  handleTyping(input);
  // Handlers may open or close panels, so they run only when nothing iterates over the objects or
  // mTargets any more. They run in queue order, which handleTyping relies on.
  for (auto& action : mActions) action();
}

void CanvasPainter::paintObject(Object& o, const ScreenRect& parent, const CanvasLayout& layout, float time) {
  // Returning here skips the whole subtree, so hidden or dying controls are neither drawn nor
  // given targets that could be clicked.
  if (!o.activeInHierarchy() || o.isDestroyPending()) return;
  auto* rectTransform = o.getComponent<RectTransform>();
  if (!rectTransform) return;
  ScreenRect r = layout.place(*rectTransform, parent);
  // The object's own scale grows or shrinks the control about its pivot (a pulsing ring).
  if (const Vec3 k = o.transform().localScale(); k.x != 1 || k.y != 1) {
    // The pivot counts upwards from the bottom while screen y grows downwards, hence 1 - pivot.y.
    // A box at x 0, 100 wide, with pivot 0.5 and scale 1.2 ends up at x -10, 120 wide. Targets and
    // children use this scaled rectangle too.
    const float px = r.x + r.w * rectTransform->pivot.x;
    const float py = r.y + r.h * (1 - rectTransform->pivot.y);
    r = {px - (px - r.x) * k.x, py - (py - r.y) * k.y, r.w * k.x, r.h * k.y};
  }
  ImDrawList& dl = mGui.drawList();
  const float s = layout.scaleOf(*rectTransform);

  auto* button = o.getComponent<Button>();
  auto* toggle = o.getComponent<Toggle>();
  auto* slider = o.getComponent<Slider>();
  auto* field = o.getComponent<InputField>();

  if (auto* image = o.getComponent<Image>(); image && image->enabled()) {
    Color c = image->color;
    if (button && button->enabled()) {
      if (!button->interactable) {
        c.a *= 0.45f;
      } else if (isPressed(o) && isHovered(o)) {
        c = shade(c, -0.25f);
      } else if (isHovered(o)) {
        c = shade(c, 0.15f);
      }
    }
    const bool wholeScreen = r.x <= 0 && r.y <= 0 && r.w >= layout.screen().w && r.h >= layout.screen().h;
    const float round = wholeScreen ? 0.0f : rounding(r, s);
    const float fill = std::clamp(image->fillAmount, 0.0f, 1.0f);
    // A partial fill keeps the left share of the width: 0.25 of a 200 wide bar draws 50. The
    // blocker and button targets still cover all of r.
    const ScreenRect filled{r.x, r.y, r.w * fill, r.h};
    // A named picture is drawn tinted by the colour; one that cannot be loaded (logged once by
    // name) leaves the plain rectangle in its place.
    const unsigned tex = image->sprite.empty() ? 0 : mImages.texture(image->sprite);
    // A picture shown whole ignores fillAmount; fitBackground shows in the strips that containRect
    // leaves free.
    if (tex && image->fitWhole) {
      if (image->fitBackground.a > 0) {
        dl.AddRectFilled(v2(r.x, r.y), v2(r.x + r.w, r.y + r.h), toU32(image->fitBackground), image->rounded ? round : 0.0f);
      }
      const ScreenRect whole = containRect(mImages.aspect(image->sprite), r);
      dl.AddImage(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(tex)), v2(whole.x, whole.y),
                  v2(whole.x + whole.w, whole.y + whole.h), ImVec2(0, 0), ImVec2(1, 1), toU32(c));
    } else if (tex) {
      ImVec2 uv0(0, 0), uv1(fill, 1);
      if (image->preserveAspect) coverUv(mImages.aspect(image->sprite) / std::max(fill, 0.01f), filled, uv0, uv1);
      dl.AddImageRounded(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(tex)), v2(filled.x, filled.y),
                         v2(filled.x + filled.w, filled.y + filled.h), uv0, uv1, toU32(c), image->rounded ? round : 0.0f);
    } else {
      dl.AddRectFilled(v2(filled.x, filled.y), v2(filled.x + filled.w, filled.y + filled.h), toU32(c), round);
    }
    // No action answers to a Blocker. It only becomes the topmost target, so a click on a panel
    // does not reach the controls painted before it.
    if (image->blocksPointer) mTargets.push_back({&o, Kind::Blocker, r});
    if (button && c.a > 0.05f) {
      // A light top edge gives buttons a little depth.
      dl.AddRect(v2(r.x, r.y), v2(r.x + r.w, r.y + r.h), toU32({1, 1, 1, 0.18f * c.a}), round, 0, std::max(1.0f, 2 * s));
    }
    ++mDrawn;
  }
  if (auto* raw = o.getComponent<RawImage>(); raw && raw->enabled()) {
    const unsigned tex = raw->texture.empty() ? 0 : mRenderer.renderTexture(raw->texture);
    if (tex) {
      // Render textures are square and stored bottom-up.
      ImVec2 uv0(0, 1), uv1(1, 0);
      ScreenRect at = r;
      if (raw->fitWhole) {
        if (raw->fitBackground.a > 0) dl.AddRectFilled(v2(r.x, r.y), v2(r.x + r.w, r.y + r.h), toU32(raw->fitBackground));
        at = containRect(1.0f, r);
      } else if (raw->preserveAspect) {
        coverUv(1.0f, r, uv0, uv1);
      }
      dl.AddImage(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(tex)), v2(at.x, at.y), v2(at.x + at.w, at.y + at.h),
                  uv0, uv1, toU32(raw->color));
    }
    ++mDrawn;
  }
  if (slider && slider->enabled()) {
    const float range = slider->maxValue - slider->minValue;
    // Equal limits give an empty bar instead of a division by zero. A value of 30 between 20 and
    // 40 gives 0.5.
    const float t = range != 0 ? std::clamp((slider->value() - slider->minValue) / range, 0.0f, 1.0f) : 0.0f;
    const float round = r.h / 2;
    const SliderHighlight* hit = slider->highlighted && slider->highlight ? &*slider->highlight : nullptr;
    dl.AddRectFilled(v2(r.x, r.y), v2(r.x + r.w, r.y + r.h), toU32({0.05f, 0.04f, 0.12f, 0.75f}), round);
    if (t > 0) {
      // The bar is never narrower than it is high, so its rounded ends stay whole: a 300 by 20
      // slider at 1 percent draws 20, not 3.
      const float w = std::max(r.h, r.w * t);
      const Color from = hit ? hit->from : Color{1.0f, 0.36f, 0.62f, 1};
      const Color to = hit ? hit->to : Color{0.42f, 0.78f, 1.0f, 1};
      dl.AddRectFilled(v2(r.x, r.y), v2(r.x + w, r.y + r.h), toU32(from), round);
      // ImGui's multi-colour rectangle has no rounded corners, so the gradient is laid inset over
      // the rounded bar drawn just before, which supplies the ends.
      dl.AddRectFilledMultiColor(v2(r.x + round, r.y + r.h * 0.15f), v2(r.x + w - round * 0.5f, r.y + r.h * 0.85f),
                                 toU32(from), toU32(to), toU32(to), toU32(from));
    }
    if (hit) {
      // The sine is moved into 0 to 1, so the glow's alpha swings between 0.35 and 0.85 of its own
      // value, pulsesPerSecond times a second.
      const float pulse = 0.5f + 0.5f * std::sin(time * 6.2831853f * hit->pulsesPerSecond);
      Color glow = hit->glow;
      glow.a *= 0.35f + 0.5f * pulse;
      dl.AddRect(v2(r.x - 3 * s, r.y - 3 * s), v2(r.x + r.w + 3 * s, r.y + r.h + 3 * s), toU32(glow), round + 3 * s, 0,
                 std::max(2.0f, 6 * s));
    }
    if (slider->interactable) mTargets.push_back({&o, Kind::Slider, r});
    ++mDrawn;
  }
  if (toggle && toggle->enabled()) {
    // The pill is twice as wide as high, so its height is limited to half the width. In a 100 by
    // 60 rectangle it is 100 by 50, set 5 down; in a wider one it sits at the right, yet the whole
    // rectangle takes the click.
    const float h = std::min(r.h, r.w / 2);
    const ScreenRect pill{r.x + r.w - 2 * h, r.y + (r.h - h) / 2, 2 * h, h};
    const Color track = toggle->isOn() ? Color{0.36f, 0.82f, 0.55f, 1} : Color{0.4f, 0.4f, 0.48f, 1};
    dl.AddRectFilled(v2(pill.x, pill.y), v2(pill.x + pill.w, pill.y + pill.h), toU32(track), h / 2);
    const float knobX = toggle->isOn() ? pill.x + pill.w - h / 2 : pill.x + h / 2;
    dl.AddCircleFilled(v2(knobX, pill.y + h / 2), h * 0.4f, toU32(Color::white()), 24);
    if (toggle->interactable) mTargets.push_back({&o, Kind::Toggle, r});
    ++mDrawn;
  }
  if (field && field->enabled()) {
    const bool focused = mFocused.get() == &o;
    dl.AddRectFilled(v2(r.x, r.y), v2(r.x + r.w, r.y + r.h), toU32({1, 1, 1, 0.92f}), 10 * s);
    dl.AddRect(v2(r.x, r.y), v2(r.x + r.w, r.y + r.h), toU32(focused ? Color{1.0f, 0.4f, 0.65f, 1} : Color{0.6f, 0.6f, 0.7f, 1}),
               10 * s, 0, std::max(1.0f, 3 * s));
    const float size = std::max(8.0f, r.h * 0.5f);
    // While the input method composes (a Hangul syllable being built), its unfinished text
    // follows the field's text, underlined, until it is committed.
    const std::string& composing = focused ? mComposition : kNoText;
    const std::string shown = field->text() + composing;
    ImFont* font = mGui.fontFor(shown, false);
    const ScreenRect inner{r.x + 16 * s, r.y, r.w - 32 * s, r.h};
    const Color ink{0.1f, 0.08f, 0.16f, 1};
    drawText(dl, font, size, inner, shown, ink, TextAlign::Left, false);
    if (!shown.empty()) mTexts.push_back(shown);
    const float textEnd = inner.x + font->CalcTextSizeA(size, FLT_MAX, 0, shown.c_str()).x;
    if (!composing.empty()) {
      const float composeStart = inner.x + font->CalcTextSizeA(size, FLT_MAX, 0, field->text().c_str()).x;
      const float underlineY = r.y + r.h * 0.8f;
      dl.AddLine(v2(composeStart, underlineY), v2(textEnd, underlineY), toU32(ink), std::max(1.0f, 2 * s));
    }
    // The caret shows for the first 0.55 of each second of world time, which makes it blink.
    if (focused && std::fmod(time, 1.0f) < 0.55f) {
      const float caretX = textEnd + 2;
      dl.AddLine(v2(caretX, r.y + r.h * 0.22f), v2(caretX, r.y + r.h * 0.78f), toU32(ink), std::max(1.0f, 3 * s));
    }
    if (field->interactable) mTargets.push_back({&o, Kind::InputField, r});
    ++mDrawn;
  }
  // Added after the blocker that the same object's image may have left, so the search for the last
  // hit finds the button. Children add theirs later still and win over it.
  if (button && button->enabled() && button->interactable) mTargets.push_back({&o, Kind::Button, r});
  if (auto* text = o.getComponent<Text>(); text && text->enabled()) {
    const float size = static_cast<float>(text->fontSize) * s;
    if (!text->text.empty()) mTexts.push_back(text->text);
    if (!drawText(dl, mGui.fontFor(text->text, text->bold), size, r, text->text, text->color, text->alignment, true)) {
      mOverflowing.push_back(&o);
    }
    ++mDrawn;
  }
  // Children come after everything of their parent, so they are drawn over it and their targets
  // take precedence.
  for (Object* child : o.transform().children()) paintObject(*child, r, layout, time);
}

// Places the recorded calls by the recording's own canvas size, fitted to the screen. It adds no
// targets, so handlePointer keeps seeing only the canvas controls.
void CanvasPainter::paintImmediate(RecordingGui& gui, const CanvasLayout& layout) {
  ImDrawList& dl = mGui.drawList();
  using Kind = RecordingGui::Call::Kind;
  const ScreenRect screen = layout.screen();
  const CanvasFit fit = fitCanvas(gui.canvas(), screen.w, screen.h);
  for (const RecordingGui::Call& c : gui.calls()) {
    const ScreenRect r = fit.place(c.rect);
    switch (c.kind) {
      case Kind::Label:
        if (!c.text.empty()) mTexts.push_back(c.text);
        if (c.style.fill.a > 0) {
          dl.AddRectFilled(v2(r.x, r.y), v2(r.x + r.w, r.y + r.h), toU32(c.style.fill), rounding(r, fit.scale));
        }
        drawText(dl, mGui.fontFor(c.text, c.style.bold), static_cast<float>(c.style.fontSize) * fit.scale, r, c.text,
                 c.style.color, TextAlign::Center, c.style.shadow);
        break;
      case Kind::Button: {
        if (!c.text.empty()) mTexts.push_back(c.text);
        // A fill with no alpha means the call brought no style: the button then gets the default
        // face, white shadowed text and a text size of 30 percent of its height.
        const bool styled = c.style.fill.a > 0;
        const Color face = styled ? c.style.fill : Color{0.22f, 0.18f, 0.38f, 0.92f};
        dl.AddRectFilled(v2(r.x, r.y), v2(r.x + r.w, r.y + r.h), toU32(face), rounding(r, fit.scale));
        const float size = styled ? static_cast<float>(c.style.fontSize) * fit.scale : r.h * 0.3f;
        drawText(dl, mGui.fontFor(c.text, true), size, r, c.text, styled ? c.style.color : Color::white(), TextAlign::Center,
                 !styled || c.style.shadow);
        break;
      }
      case Kind::TextureButton:
      case Kind::Texture: {
        const float alpha = c.kind == Kind::Texture ? c.alpha : 1.0f;
        // A picture without a texture leaves a plain rounded rectangle, so a texture button
        // remains visible.
        if (unsigned tex = mImages.texture(c.text)) {
          dl.AddImage(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(tex)), v2(r.x, r.y), v2(r.x + r.w, r.y + r.h),
                      v2(0, 0), v2(1, 1), toU32({1, 1, 1, alpha}));
        } else {
          dl.AddRectFilled(v2(r.x, r.y), v2(r.x + r.w, r.y + r.h), toU32({0.22f, 0.18f, 0.38f, 0.92f * alpha}), rounding(r, fit.scale));
        }
        break;
      }
      case Kind::Slider: {
        const float range = c.max - c.min;
        const float t = range != 0 ? (c.value - c.min) / range : 0;
        dl.AddRectFilled(v2(r.x, r.y + r.h * 0.35f), v2(r.x + r.w, r.y + r.h * 0.65f), toU32({0.1f, 0.1f, 0.2f, 0.8f}), r.h);
        dl.AddCircleFilled(v2(r.x + r.w * t, r.y + r.h / 2), r.h * 0.45f, toU32({1.0f, 0.4f, 0.65f, 1}), 24);
        break;
      }
    }
    ++mDrawn;
  }
}

std::optional<ScreenRect> CanvasPainter::controlRect(const Object& o) const {
  // An object can have several targets, such as a blocker and a button, but they share one
  // rectangle, so the first is enough. An object that added no target gives nothing.
  for (const Target& t : mTargets) {
    if (t.object == &o) return t.rect;
  }
  return std::nullopt;
}

void CanvasPainter::handlePointer(const Input& input, const CanvasLayout& layout) {
  const Vec2 p = layout.toTopLeft(input.mousePosition());
  const Target* top = nullptr;
  for (const Target& t : mTargets) {
    if (t.rect.contains(p)) top = &t;  // later ones are drawn over earlier ones
  }
  mHover = top ? top->object : nullptr;

  if (input.getMouseButtonDown(0)) {
    // Pressing on empty space stores null, so dragging onto a button afterwards and releasing
    // there does nothing.
    mPressed = top ? top->object : nullptr;
    Object* focus = top && top->kind == Kind::InputField ? top->object : nullptr;
    // Pressing the field that already has the focus changes nothing, so its edit does not end.
    if (mFocused.get() != focus) {
      if (auto* old = mFocused ? mFocused->getComponent<InputField>() : nullptr) {
        // The text is copied now, so the handler gets what the field held at the press, whatever
        // actions queued earlier do to it.
        const std::string text = old->text();
        mActions.push_back([old, text] { old->onEndEdit.invoke(text); });
      }
      mFocused = focus;
      if (onTextInput) onTextInput(focus != nullptr, top ? top->rect : ScreenRect{});
    }
  }
  Object* pressed = mPressed.get();
  // Dragging works from the press frame on, but only while the pointer is over the pressed slider;
  // coming back with the button still held resumes it. With the slider at x 100, 200 wide, and
  // limits 0 to 10, a pointer at 150 gives t 0.25 and the value 2.5.
  if (pressed && top && top->object == pressed && top->kind == Kind::Slider && input.getMouseButton(0)) {
    auto* slider = pressed->getComponent<Slider>();
    const float t = top->rect.w > 0 ? std::clamp((p.x - top->rect.x) / top->rect.w, 0.0f, 1.0f) : 0.0f;
    mActions.push_back([slider, t] { slider->setValue(slider->minValue + (slider->maxValue - slider->minValue) * t); });
  }
  if (input.getMouseButtonUp(0)) {
    // A click counts only when it ends on the control where it began. Sliders need nothing here,
    // as they have been following the pointer all along.
    if (pressed && top && top->object == pressed) {
      if (top->kind == Kind::Button) {
        auto* b = pressed->getComponent<Button>();
        mActions.push_back([b] { b->press(); });
      } else if (top->kind == Kind::Toggle) {
        auto* tg = pressed->getComponent<Toggle>();
        mActions.push_back([tg] { tg->press(); });
      }
    }
    mPressed = nullptr;
  }
}

void CanvasPainter::handleTyping(const Input& input) {
  Object* focused = mFocused.get();
  auto* field = focused && focused->activeInHierarchy() ? focused->getComponent<InputField>() : nullptr;
  if (!field) {
    // The focused field went away (its panel closed): typing ends with it.
    if (focused) {
      mFocused = nullptr;
      if (onTextInput) onTextInput(false, {});
    }
    return;
  }
  std::string text = field->text();
  bool changed = false;
  if (input.getKeyDown(Key::Backspace) && !text.empty()) {
    // Remove one whole UTF-8 character.
    size_t cut = text.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    // Bytes of the form 10xxxxxx continue a character, so the loop steps back to its first byte:
    // for "é" (C3 A9) the cut moves from A9 to C3 and both bytes go.
    text.resize(cut);
    changed = true;
  }
  // Typed text is added after the deletion, so both in one frame replace the last character, and
  // the field gets a single setText with the result.
  if (!input.typedText().empty()) {
    text += input.typedText();
    changed = true;
  }
  if (changed) mActions.push_back([field, text] { field->setText(text); });
  if (input.getKeyDown(Key::Return)) {
    // Reads the text when the action runs, after the setText queued above, so the handler sees
    // this frame's typing as well.
    mActions.push_back([field] { field->onEndEdit.invoke(field->text()); });
    // With the focus gone, a later click elsewhere does not end the same edit a second time.
    mFocused = nullptr;
    if (onTextInput) onTextInput(false, {});
  }
}

}  // namespace engine
