/*
 * Draws the world through every enabled camera, first those that fill render textures and then
 * those that draw to the screen. The lights are gathered once per frame and shared by all cameras.
 * Within a camera the order carries the picture: plain meshes, blob shadows, skinned figures, then
 * world texts, each step relying on the GL state the one before it leaves. init() must have
 * succeeded before render(), since it builds the three shader programs and the vertex layouts the
 * drawing uses.
 */
#include "engine/platform/gl/GlRenderer.h"

#include "engine/platform/gl/GlApi.h"
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/Components.h"
#include "engine/render/Model.h"

namespace engine {
namespace {

// Lighting is worked out per vertex: the software renderers the game must run on spend most of
// a frame shading pixels, and the figures are small on screen. A warm key and a cool fill light
// with a soft highlight, a sky/ground ambient and a thin rim that lifts the figures off the floor.
const char* kLitVertex = R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in uvec4 aJoints;
layout(location = 4) in vec4 aWeights;
layout(location = 5) in float aTint;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform int uSkinned;
uniform mat4 uJoints[64];
uniform vec4 uColor;
uniform vec3 uEye;
uniform vec3 uAmbient;
uniform int uLightCount;
uniform vec3 uLightDir[4];
uniform vec3 uLightColor[4];
out vec4 vColor;
void main() {
  mat4 skin = mat4(1.0);
  if (uSkinned != 0) {
    skin = aWeights.x * uJoints[aJoints.x] + aWeights.y * uJoints[aJoints.y] +
           aWeights.z * uJoints[aJoints.z] + aWeights.w * uJoints[aJoints.w];
  }
  vec4 world = uModel * (skin * vec4(aPos, 1.0));
  vec3 n = normalize(mat3(uModel) * (mat3(skin) * aNormal));
  vec3 v = normalize(uEye - world.xyz);
  if (dot(n, v) < 0.0) n = -n;
  vec3 base = aColor.rgb * mix(vec3(1.0), uColor.rgb, aTint);
  vec3 light = uAmbient * mix(0.65, 1.15, n.y * 0.5 + 0.5);
  vec3 specular = vec3(0.0);
  for (int i = 0; i < uLightCount; ++i) {
    vec3 l = -uLightDir[i];
    light += uLightColor[i] * max(dot(n, l), 0.0);
    vec3 h = normalize(l + v);
    specular += uLightColor[i] * pow(max(dot(n, h), 0.0), 24.0) * 0.12;
  }
  float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * 0.22;
  vColor = vec4(base * light + specular + rim * mix(base, vec3(1.0), 0.5), uColor.a * aColor.a);
  gl_Position = uViewProj * world;
}
)";

const char* kLitFragment = R"(in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Lays the quad flat in the world's xz plane: corners of -1 and 1 are scaled by the radius around
// the centre.
const char* kShadowVertex = R"(layout(location = 0) in vec2 aCorner;
uniform mat4 uViewProj;
uniform vec3 uCenter;
uniform float uRadius;
out vec2 vCorner;
void main() {
  vCorner = aCorner;
  gl_Position = uViewProj * vec4(uCenter + vec3(aCorner.x, 0.0, aCorner.y) * uRadius, 1.0);
}
)";

// Full strength up to 0.15 of the radius, nothing from the radius outwards, so the quad's corners,
// 1.41 away, stay invisible. Halfway, at 0.575, a is 0.5 and its square 0.25, which a strength of
// 0.6 turns into an alpha of 0.15.
const char* kShadowFragment = R"(in vec2 vCorner;
uniform float uStrength;
out vec4 fragColor;
void main() {
  float d = length(vCorner);
  float a = 1.0 - smoothstep(0.15, 1.0, d);
  fragColor = vec4(0.0, 0.0, 0.02, a * a * uStrength);
}
)";

// There is no model matrix here because drawText has already moved the corners into world space.
const char* kTextVertex = R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
uniform mat4 uViewProj;
out vec2 vUv;
void main() {
  vUv = aUv;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Only the atlas's alpha is used, as the glyph's coverage; the colour comes wholly from the
// uniform.
const char* kTextFragment = R"(in vec2 vUv;
uniform sampler2D uAtlas;
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = vec4(uColor.rgb, uColor.a * texture(uAtlas, vUv).a); }
)";

Mat4 worldMatrix(const Transform& t) { return Mat4::trs(t.position(), t.rotation(), t.lossyScale()); }

// The nearest animator wins, starting with the object itself and climbing through its parents, so
// one animator on a figure's root drives the meshes below it. Null leaves the figure in its rest
// pose.
const Animator* findAnimator(const Object& o) {
  for (const Object* p = &o; p; p = p->transform().parent()) {
    if (const Animator* a = p->getComponent<Animator>()) return a;
  }
  return nullptr;
}

}  // namespace

GlRenderer::GlRenderer() = default;

// Needs the GL context still current. GL ignores the name 0 when deleting, so buffers that were
// never made do no harm.
GlRenderer::~GlRenderer() {
  for (auto& [name, t] : mTargets) {
    glDeleteFramebuffers(1, &t.fbo);
    glDeleteTextures(1, &t.texture);
    glDeleteRenderbuffers(1, &t.depth);
  }
  glDeleteBuffers(1, &mQuadVbo);
  glDeleteVertexArrays(1, &mQuadVao);
  glDeleteBuffers(1, &mTextVbo);
  glDeleteVertexArrays(1, &mTextVao);
}

// Stops at the first shader that fails to build and returns its status, before any buffer is made.
Status GlRenderer::init() {
  if (auto s = mLit.build("lit", kLitVertex, kLitFragment); !s) return s;
  if (auto s = mShadow.build("shadow", kShadowVertex, kShadowFragment); !s) return s;
  if (auto s = mText.build("text", kTextVertex, kTextFragment); !s) return s;

  // Two triangles that cover the square from -1 to 1, six corners in all.
  const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
  glGenVertexArrays(1, &mQuadVao);
  glBindVertexArray(mQuadVao);
  glGenBuffers(1, &mQuadVbo);
  glBindBuffer(GL_ARRAY_BUFFER, mQuadVbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);

  // A text vertex is five floats, three of position and two of atlas coordinates. The buffer gets
  // its contents in drawText; the attribute pointers remember the buffer bound here, so drawText
  // must refill this same one.
  glGenVertexArrays(1, &mTextVao);
  glBindVertexArray(mTextVao);
  glGenBuffers(1, &mTextVbo);
  glBindBuffer(GL_ARRAY_BUFFER, mTextVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float), reinterpret_cast<const void*>(3 * sizeof(float)));
  glBindVertexArray(0);
  return Status::ok();
}

// Creates the texture, its depth buffer and its framebuffer on the first request for a name, so
// the interface may ask before any camera has drawn there. An incomplete framebuffer is logged but
// still stored, hence reported once. Creating one leaves framebuffer 0 bound, so a caller must
// bind its target afterwards.
unsigned GlRenderer::renderTexture(const std::string& name) {
  if (auto it = mTargets.find(name); it != mTargets.end()) return it->second.texture;
  Target t;
  glGenTextures(1, &t.texture);
  glBindTexture(GL_TEXTURE_2D, t.texture);
  // The null pointer only reserves storage; the pixels are undefined until a camera clears and
  // draws into it.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kRenderTextureSize, kRenderTextureSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glGenRenderbuffers(1, &t.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kRenderTextureSize, kRenderTextureSize);
  glGenFramebuffers(1, &t.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    logError("render texture \"" + name + "\" could not be created");
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return mTargets.emplace(name, t).first->second.texture;
}

// Colours are scaled by intensity up front. Ambient lights add up, so 0.2 and 0.1 give 0.3, while
// directional lights are taken in the order found and those after the fourth are dropped, because
// the shader's arrays hold four.
GlRenderer::Lights GlRenderer::gatherLights(World& world) const {
  Lights lights;
  bool anyAmbient = false;
  for (Light* l : world.findObjectsOfType<Light>()) {
    if (!l->enabled()) continue;
    const Vec3 c{l->color.r * l->intensity, l->color.g * l->intensity, l->color.b * l->intensity};
    if (l->kind == Light::Kind::Ambient) {
      lights.ambient = lights.ambient + c;
      anyAmbient = true;
    } else if (lights.directional.size() < 4) {
      // A light shines along its own +z axis. This is the direction the light travels; the shader
      // negates it to point towards the light.
      lights.directional.push_back({(l->transform().rotation() * Vec3{0, 0, 1}).normalized(), c});
    }
  }
  // A scene without lights still reads: a key light from above and a soft ambient.
  if (lights.directional.empty()) lights.directional.push_back({Vec3{0.3f, -1, 0.4f}.normalized(), {0.9f, 0.9f, 0.85f}});
  // Tests whether an ambient light was found, not its brightness, so an enabled black one keeps
  // the scene dark.
  if (!anyAmbient) lights.ambient = {0.35f, 0.35f, 0.4f};
  return lights;
}

void GlRenderer::render(World& world, int width, int height) {
  mDrawn = 0;
  const Lights lights = gatherLights(world);
  std::vector<Camera*> cameras;
  for (Camera* c : world.findObjectsOfType<Camera>()) {
    if (c->enabled()) cameras.push_back(c);
  }
  // Render textures first, so the screen's interface can show them in the same frame.
  std::stable_partition(cameras.begin(), cameras.end(), [](Camera* c) { return !c->targetTexture.empty(); });
  // The first screen camera clears colour and depth; later ones clear only depth and so draw over
  // the picture already there.
  bool screenCleared = false;
  for (Camera* c : cameras) {
    if (!c->targetTexture.empty()) {
      // Called for its side effect: it makes sure the target exists, so the lookup on the next
      // line finds a finished framebuffer instead of adding an empty entry.
      renderTexture(c->targetTexture);
      glBindFramebuffer(GL_FRAMEBUFFER, mTargets[c->targetTexture].fbo);
      glViewport(0, 0, kRenderTextureSize, kRenderTextureSize);
      // The background's alpha is kept here, so a render texture can have a transparent backdrop;
      // the screen is cleared opaque.
      glClearColor(c->background.r, c->background.g, c->background.b, c->background.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      drawCamera(world, *c, kRenderTextureSize, kRenderTextureSize, lights);
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
    } else {
      glViewport(0, 0, width, height);
      glClearColor(c->background.r, c->background.g, c->background.b, 1);
      glClear((screenCleared ? 0 : GL_COLOR_BUFFER_BIT) | GL_DEPTH_BUFFER_BIT);
      screenCleared = true;
      drawCamera(world, *c, width, height, lights);
    }
  }
  // With no enabled screen camera the last frame's picture would otherwise remain under the
  // interface.
  if (!screenCleared) {
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
}

// Expects the target framebuffer bound, its viewport set and its depth cleared, as render() does.
// Width and height only give the aspect ratio.
void GlRenderer::drawCamera(World& world, Camera& camera, int width, int height, const Lights& lights) {
  const Transform& ct = camera.transform();
  const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
  const Mat4 viewProj = Mat4::perspective(camera.fieldOfView, aspect, camera.nearClip, camera.farClip) *
                        Mat4::view(ct.position(), ct.rotation());

  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  // Models wind their faces counter-clockwise in a right-handed space; the view's flip of z turns
  // that clockwise on the screen. Skipping the far sides halves what a software renderer sets up.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);
  mLit.use();
  glUniformMatrix4fv(mLit.uniform("uViewProj"), 1, GL_FALSE, viewProj.data());
  const Vec3 eye = ct.position();
  glUniform3f(mLit.uniform("uEye"), eye.x, eye.y, eye.z);
  glUniform3f(mLit.uniform("uAmbient"), lights.ambient.x, lights.ambient.y, lights.ambient.z);
  const int count = static_cast<int>(lights.directional.size());
  glUniform1i(mLit.uniform("uLightCount"), count);
  // glUniform3fv wants tightly packed floats, so the vectors are flattened: two lights make six
  // floats in each list. gatherLights always supplies at least one light.
  std::vector<float> dirs, cols;
  for (const Light3& l : lights.directional) {
    dirs.insert(dirs.end(), {l.direction.x, l.direction.y, l.direction.z});
    cols.insert(cols.end(), {l.color.x, l.color.y, l.color.z});
  }
  glUniform3fv(mLit.uniform("uLightDir"), count, dirs.data());
  glUniform3fv(mLit.uniform("uLightColor"), count, cols.data());

  const float time = static_cast<float>(world.time().time());
  std::vector<Renderer*> figures;
  for (Renderer* r : world.findObjectsOfType<Renderer>()) {
    if (!r->enabled() || !camera.draws(r->layer)) continue;
    // Skinned figures are held back so that the shadows can be drawn between them and the plain
    // meshes.
    if (dynamic_cast<SkinnedMeshRenderer*>(r)) {
      figures.push_back(r);
    } else {
      drawRenderer(*r, time);
    }
  }
  // The shadows lie on the floor the plain meshes drew, under the figures drawn after them.
  std::vector<ShadowCaster> shadows;
  for (Renderer* r : figures) {
    // No shadow for a renderer that casts none, names no mesh or names one the cache cannot
    // supply. With a footprint of 0.5 and a largest horizontal scale of 2, the radius is 0.5 * 2 *
    // 1.9 = 1.9.
    const GpuMesh* mesh = r->castShadows && !r->mesh.empty() ? mMeshes.get(r->mesh) : nullptr;
    if (!mesh) continue;
    const Vec3 s = r->transform().lossyScale();
    // A soft pool a little wider than the figure, so it shows around the feet.
    shadows.push_back({r->transform().position(), mesh->footprint * std::max(s.x, s.z) * 1.9f});
  }
  glBindVertexArray(0);
  drawShadows(shadows, viewProj);
  // glUniform calls write to the program in use, and drawShadows may have switched it, so the lit
  // one must be back before the figures. Its camera and light uniforms kept their values.
  mLit.use();
  for (Renderer* r : figures) drawRenderer(*r, time);
  glBindVertexArray(0);

  // The rising scores stay readable above the figures they rise from.
  glDisable(GL_DEPTH_TEST);
  // With culling off a text shows from either side.
  glDisable(GL_CULL_FACE);
  for (TextMesh* t : world.findObjectsOfType<TextMesh>()) {
    if (t->enabled() && !t->text.empty()) drawText(*t, viewProj);
  }
  glEnable(GL_DEPTH_TEST);
}

// Gives, for each joint, the matrix that takes a vertex from the model's rest pose into that
// joint's own space. It is computed once per skeleton name and again if the joint count differs,
// so the result always has one matrix per joint, which drawRenderer indexes without checking.
const std::vector<Mat4>& GlRenderer::restInverse(const std::string& skeletonName, const Skeleton& skeleton) {
  auto it = mRestInverse.find(skeletonName);
  if (it != mRestInverse.end() && it->second.size() == skeleton.joints.size()) return it->second;
  const Pose rest = samplePose(skeleton, nullptr, 0);
  std::vector<Mat4> inv;
  for (size_t j = 0; j < skeleton.joints.size(); ++j) inv.push_back(Mat4::inverseTR(rest.positions[j], rest.rotations[j]));
  return mRestInverse[skeletonName] = std::move(inv);
}

// Requires mLit to be in use with its camera and light uniforms set. A renderer without a usable
// mesh is skipped and not counted. The mesh's vertex array stays bound afterwards; drawCamera
// unbinds it after each batch.
void GlRenderer::drawRenderer(Renderer& r, float time) {
  if (r.mesh.empty()) return;
  const GpuMesh* mesh = mMeshes.get(r.mesh);
  if (!mesh) return;
  const Transform& t = r.transform();
  const Mat4 model = worldMatrix(t);

  bool skinned = false;
  if (mesh->skinned && dynamic_cast<SkinnedMeshRenderer*>(&r)) {
    const ModelLibrary& lib = ModelLibrary::shared();
    const Skeleton* skeleton = lib.skeleton(mesh->skeleton);
    // uJoints has a fixed length in the shader, so a skeleton beyond kMaxJoints, like a missing or
    // empty one, leaves the mesh drawn without deformation.
    if (skeleton && !skeleton->joints.empty() && skeleton->joints.size() <= kMaxJoints) {
      const AnimationClip* clip = nullptr;
      float clipTime = 0;
      if (const Animator* a = findAnimator(r.object())) {
        if (const AnimatorController* ctl = lib.controller(a->controller); ctl && !ctl->clips.empty()) {
          const int last = static_cast<int>(ctl->clips.size()) - 1;
          // The animator's integer parameter picks the clip, clamped to the list: with three
          // clips, 5 plays the last and -1 the first. A controller without a parameter name plays
          // the first.
          const int index = ctl->clipParameter.empty() ? 0 : a->getInteger(ctl->clipParameter);
          clip = lib.clip(ctl->clips[static_cast<size_t>(std::clamp(index, 0, last))]);
          // A time of zero or more on the animator is used as it is, ignoring both speeds. A
          // negative one follows the world clock: at 2 seconds with speeds 1.5 and 2, the clip is
          // sampled at 6.
          clipTime = a->time >= 0 ? a->time : time * ctl->speed * a->speed;
        }
      }
      const Pose pose = samplePose(*skeleton, clip, clipTime);
      const std::vector<Mat4>& inv = restInverse(mesh->skeleton, *skeleton);
      mJointData.resize(skeleton->joints.size() * 16);
      for (size_t j = 0; j < skeleton->joints.size(); ++j) {
        // Read from right to left: into the joint's space at rest, then out to where the pose puts
        // the joint. In the rest pose the two cancel and vertices stay put.
        const Mat4 m = Mat4::trs(pose.positions[j], pose.rotations[j], Vec3::one()) * inv[j];
        // Sixteen floats per matrix, so joint 2 starts at float 32.
        std::copy(m.m.begin(), m.m.end(), mJointData.begin() + static_cast<long>(j * 16));
      }
      glUniformMatrix4fv(mLit.uniform("uJoints"), static_cast<GLsizei>(skeleton->joints.size()), GL_FALSE,
                         mJointData.data());
      skinned = true;
    }
  }
  // Set for every draw because uniforms persist: a plain mesh drawn after a figure would otherwise
  // be bent by that figure's joints.
  glUniform1i(mLit.uniform("uSkinned"), skinned ? 1 : 0);
  glUniformMatrix4fv(mLit.uniform("uModel"), 1, GL_FALSE, model.data());
  const Color& c = r.material.color;
  glUniform4f(mLit.uniform("uColor"), c.r, c.g, c.b, c.a);
  glBindVertexArray(mesh->vao);
  glDrawElements(GL_TRIANGLES, mesh->indexCount, mesh->indexType, nullptr);
  ++mDrawn;
}

// Blends one dark disc per caster over what is already drawn. Where discs overlap they darken
// further. The state changed here is put back at the end, as the figures drawn next need depth
// testing, culling and no blending.
void GlRenderer::drawShadows(const std::vector<ShadowCaster>& shadows, const Mat4& viewProj) {
  if (shadows.empty()) return;
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glDisable(GL_DEPTH_TEST);  // on top of the floor whatever its height
  mShadow.use();
  glUniformMatrix4fv(mShadow.uniform("uViewProj"), 1, GL_FALSE, viewProj.data());
  glUniform1f(mShadow.uniform("uStrength"), 0.6f);
  glBindVertexArray(mQuadVao);
  for (const ShadowCaster& s : shadows) {
    glUniform3f(mShadow.uniform("uCenter"), s.position.x, s.position.y + 0.05f, s.position.z);
    glUniform1f(mShadow.uniform("uRadius"), s.radius);
    glDrawArrays(GL_TRIANGLES, 0, 6);
  }
  glBindVertexArray(0);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  // glClear obeys the depth mask too, so leaving it off would also stop the next camera's depth
  // clear.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Draws the text as one quad per visible glyph, centred on the object's position and lying in its
// local xy plane. Without a font and its atlas texture nothing is drawn.
void GlRenderer::drawText(TextMesh& text, const Mat4& viewProj) {
  if (!mFont || !mFontTexture) return;
  // A character of size 1 at font size 10 is one world unit tall.
  const float height = static_cast<float>(text.fontSize) * text.characterSize * 0.1f;
  // Turns font pixels into world units. Font size 20 with character size 0.5 gives a height of 1,
  // so a font baked at 32 pixels has k = 1/32.
  const float k = height / mFont->FontSize;
  float width = 0;
  std::vector<const ImFontGlyph*> glyphs;
  const char* s = text.text.c_str();
  const char* end = s + text.text.size();
  // This first pass collects the glyphs and sums their advances, because the starting x depends on
  // the whole width. A zero character ends the text early.
  while (s < end) {
    unsigned int cp = 0;
    s += ImTextCharFromUtf8(&cp, s, end);
    if (cp == 0) break;
    const ImFontGlyph* g = mFont->FindGlyph(static_cast<ImWchar>(cp));
    if (!g) continue;
    glyphs.push_back(g);
    width += g->AdvanceX * k;
  }
  const Mat4 model = worldMatrix(text.transform());
  mTextVertices.clear();
  // Half the width to the left: a text 3 units wide runs from -1.5 to 1.5.
  float x = -width / 2;
  // Glyph offsets grow downwards from the line's top while world y grows upwards, so they are
  // subtracted from this.
  const float top = height / 2;
  for (const ImFontGlyph* g : glyphs) {
    // A space has nothing to draw but still moves x on below.
    if (g->Visible) {
      const Vec3 a = model.transformPoint({x + g->X0 * k, top - g->Y0 * k, 0});
      const Vec3 b = model.transformPoint({x + g->X1 * k, top - g->Y0 * k, 0});
      const Vec3 c = model.transformPoint({x + g->X1 * k, top - g->Y1 * k, 0});
      const Vec3 d = model.transformPoint({x + g->X0 * k, top - g->Y1 * k, 0});
      // Corners a, b, c, d run clockwise from the top left and form the triangles a-b-c and a-c-d:
      // six vertices of five floats, 30 floats per glyph.
      const float quad[] = {a.x, a.y, a.z, g->U0, g->V0, b.x, b.y, b.z, g->U1, g->V0, c.x, c.y, c.z, g->U1, g->V1,
                            a.x, a.y, a.z, g->U0, g->V0, c.x, c.y, c.z, g->U1, g->V1, d.x, d.y, d.z, g->U0, g->V1};
      mTextVertices.insert(mTextVertices.end(), std::begin(quad), std::end(quad));
    }
    x += g->AdvanceX * k;
  }
  if (mTextVertices.empty()) return;
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  mText.use();
  glUniformMatrix4fv(mText.uniform("uViewProj"), 1, GL_FALSE, viewProj.data());
  glUniform4f(mText.uniform("uColor"), text.color.r, text.color.g, text.color.b, text.color.a);
  glUniform1i(mText.uniform("uAtlas"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, mFontTexture);
  glBindVertexArray(mTextVao);
  glBindBuffer(GL_ARRAY_BUFFER, mTextVbo);
  // The buffer is filled afresh for each text, so one buffer serves them all.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mTextVertices.size() * sizeof(float)), mTextVertices.data(),
               GL_STREAM_DRAW);
  // Five floats make a vertex: two visible glyphs are 60 floats, thus 12 vertices.
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(mTextVertices.size() / 5));
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  mLit.use();
}

}  // namespace engine
