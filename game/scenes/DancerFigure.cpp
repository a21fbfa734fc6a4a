/*
 * Builds the skinned dancer models: a table of looks and four colour tables become body
 * measurements, and these become a skeleton and a mesh. Both buildDancer overloads call measure,
 * which fills a DancerBody with radii, joint positions and colours, then assemble, which passes
 * that one body to skeletonOf and to every part builder. Joints are in model space, with the floor
 * at y 0 and the face toward +z. Colour overrides must land between the two calls. Since skeleton
 * and mesh read the same joints, a changed proportion moves both together.
 */
#include "game/scenes/DancerFigure.h"

#include <algorithm>

namespace game {
namespace {

using engine::Color;
using engine::MeshBuilder;
using engine::Quat;
using engine::Vec3;

// The figures grow with the tile: a small round kid for 2, a tall star with a crown for 2048.
constexpr FigureLook kFigures[kFigureCount] = {
    {"kid", 12.0f, 2.05f, 0.36f, 1.45f, 1.25f, 0.95f, 1.15f, 1.15f, DancerHair::Short, DancerHat::Beanie,
     DancerExtra::Lollipop, DancerLower::Shorts, DancerSleeves::Short},
    {"pupil", 12.5f, 1.85f, 0.39f, 1.5f, 1.2f, 0.85f, 1.0f, 0.95f, DancerHair::Pigtails, DancerHat::None,
     DancerExtra::Backpack, DancerLower::Skirt, DancerSleeves::Short},
    {"skater", 13.0f, 1.65f, 0.43f, 1.6f, 1.15f, 0.8f, 0.95f, 0.9f, DancerHair::Short, DancerHat::Cap,
     DancerExtra::Headphones, DancerLower::Shorts, DancerSleeves::Long},
    {"clerk", 13.5f, 1.6f, 0.42f, 1.8f, 1.3f, 0.95f, 1.2f, 1.0f, DancerHair::Bob, DancerHat::None,
     DancerExtra::TieAndGlasses, DancerLower::Trousers, DancerSleeves::Long},
    {"cowboy", 13.2f, 1.55f, 0.43f, 2.15f, 1.35f, 1.05f, 1.25f, 1.15f, DancerHair::None, DancerHat::Cowboy,
     DancerExtra::Scarf, DancerLower::Trousers, DancerSleeves::Long},
    {"ballerina", 14.0f, 1.45f, 0.47f, 1.45f, 1.05f, 0.75f, 0.8f, 0.8f, DancerHair::Bun, DancerHat::None,
     DancerExtra::Bracelets, DancerLower::Tutu, DancerSleeves::None},
    {"rocker", 14.3f, 1.5f, 0.45f, 1.9f, 1.2f, 0.9f, 1.0f, 0.95f, DancerHair::Mohawk, DancerHat::None,
     DancerExtra::Guitar, DancerLower::Trousers, DancerSleeves::None},
    {"diva", 14.2f, 1.5f, 0.46f, 1.6f, 1.3f, 0.85f, 0.9f, 0.9f, DancerHair::Afro, DancerHat::None,
     DancerExtra::Sunglasses, DancerLower::Flares, DancerSleeves::Long},
    {"magician", 13.8f, 1.5f, 0.44f, 1.85f, 1.3f, 1.0f, 1.15f, 1.0f, DancerHair::Spiky, DancerHat::TopHat,
     DancerExtra::Wand, DancerLower::Coat, DancerSleeves::Long},
    {"astronaut", 14.2f, 1.55f, 0.42f, 2.1f, 1.45f, 1.2f, 1.45f, 1.3f, DancerHair::None, DancerHat::Helmet,
     DancerExtra::Antenna, DancerLower::Trousers, DancerSleeves::Long},
    {"star", 15.0f, 1.5f, 0.46f, 1.95f, 1.25f, 0.95f, 1.0f, 1.0f, DancerHair::Long, DancerHat::Crown,
     DancerExtra::Microphone, DancerLower::Trousers, DancerSleeves::Long},
};

// measure picks from these four tables by remainder, 5 here and 6 for the others, so a table's
// length and its divisor there must change together.
constexpr Color kSkins[5] = {{1.0f, 0.86f, 0.74f, 1}, {0.95f, 0.75f, 0.6f, 1}, {0.83f, 0.6f, 0.43f, 1},
                             {0.62f, 0.42f, 0.28f, 1}, {0.42f, 0.28f, 0.19f, 1}};
constexpr Color kHairs[6] = {{0.12f, 0.09f, 0.08f, 1}, {0.38f, 0.22f, 0.1f, 1}, {0.95f, 0.8f, 0.42f, 1},
                             {0.72f, 0.26f, 0.1f, 1},  {0.95f, 0.5f, 0.72f, 1}, {0.3f, 0.45f, 0.9f, 1}};
constexpr Color kAccents[6] = {{0.9f, 0.15f, 0.2f, 1}, {0.15f, 0.55f, 0.95f, 1}, {0.98f, 0.78f, 0.1f, 1},
                               {0.2f, 0.75f, 0.35f, 1}, {0.6f, 0.25f, 0.85f, 1}, {0.98f, 0.45f, 0.1f, 1}};
constexpr Color kShoes[6] = {{0.12f, 0.12f, 0.14f, 1}, {0.95f, 0.95f, 0.95f, 1}, {0.45f, 0.25f, 0.12f, 1},
                             {0.75f, 0.1f, 0.15f, 1},  {0.1f, 0.1f, 0.3f, 1},    {0.9f, 0.75f, 0.2f, 1}};

// Measures the legs up from the floor and the head down from the full height, then fits the torso
// between them. For height 12, leg ratio 0.36 and head radius 2.05, the feet take 0.6 and the legs
// 4.32, so the hips are at 4.92. `shirt` and `pants` are not assigned here and keep what
// DancerBody starts with.
DancerBody measure(int set, int figure, const FigureLook& look) {
  DancerBody b;
  b.look = look;
  const FigureLook& s = b.look;
  const float h = s.height;
  b.headR = s.headRadius;
  b.footH = 0.05f * h;
  b.footLen = 0.12f * h;
  const float legLen = s.legRatio * h;
  const float hipY = b.footH + legLen;
  // The skull's half height in addHead is 1.05 head radii around headY + headR, so its top lands
  // exactly at `h`; hair and hats rise above that. In the example headY is 12 - 4.20 = 7.80.
  const float headY = h - 2.05f * b.headR;
  const float neckY = headY - 0.04f * h;
  // The torso gets what is left, 7.32 - 4.92 = 2.40 in the example, so a larger head or leg ratio
  // shortens it. Spine, chest and shoulders are fractions of it and keep their order as long as it
  // is positive.
  b.torsoLen = neckY - hipY;
  const float spineY = hipY + 0.3f * b.torsoLen;
  const float chestY = hipY + 0.62f * b.torsoLen;
  const float shoulderY = neckY - 0.12f * b.torsoLen;
  // The two arm parts add up to armLen - 0.3, which puts the wrist at hipY - 0.42 * legLen + 0.3,
  // about 3.41 in the example, wherever the shoulder is.
  const float armLen = (shoulderY - hipY) + 0.42f * legLen;
  const float upperArm = 0.52f * armLen, lowerArm = 0.48f * armLen - 0.3f;
  const float legX = 0.5f * s.hipWidth + 0.18f;

  // The neck follows the head's size and thickens further once `limb` passes about 1.11; at 1.3
  // the factor is 1.17.
  b.neckR = 0.3f * b.headR * std::max(1.0f, s.limb * 0.9f);
  b.upperArmR = 0.42f * s.limb;
  b.elbowR = 0.34f * s.limb;
  b.wristR = 0.27f * s.limb;
  b.handR = 0.36f * s.limb;
  b.thighR = 0.6f * s.limb;
  b.kneeR = 0.42f * s.limb;
  b.ankleR = 0.3f * s.limb;
  b.headCenter = {0, headY + b.headR, 0};

  auto& j = b.joint;
  j[kHips] = {0, hipY, 0};
  j[kSpine] = {0, spineY, -0.05f};
  j[kChest] = {0, chestY, -0.05f};
  j[kNeck] = {0, neckY, 0};
  j[kHead] = {0, headY, 0};
  for (int side = 0; side < 2; ++side) {
    const float sx = side == 0 ? 1.0f : -1.0f;  // left is +x
    // The +1 and +2 below rely on each limb's three joints having consecutive indices: upper arm,
    // lower arm, hand, and likewise upper leg, lower leg, foot.
    const int arm = side == 0 ? kUpperArmL : kUpperArmR;
    const int leg = side == 0 ? kUpperLegL : kUpperLegR;
    // Arms hang a little away from the body so the hands clear the hips.
    j[arm] = {sx * s.shoulder, shoulderY, 0};
    j[arm + 1] = j[arm] + Vec3{sx * 0.1f * upperArm, -upperArm, -0.05f};
    j[arm + 2] = j[arm + 1] + Vec3{sx * 0.06f * lowerArm, -lowerArm, 0.1f};
    j[leg] = {sx * legX, hipY - 0.1f, 0};
    // The knee is halfway up the leg and slightly forward of hip and ankle, so the rest pose is
    // already a little bent.
    j[leg + 1] = {sx * legX, b.footH + 0.5f * legLen, 0.06f};
    j[leg + 2] = {sx * legX, b.footH, 0};
  }

  // The remainders index the tables directly, so set and figure must not be negative. Set 1,
  // figure 2 gives skin 2, hair 5, accent 4, second accent 1 and shoe 5. The offset of 3 in a
  // table of six keeps the two accents on different entries.
  b.skin = kSkins[(figure * 2 + set * 3) % 5];
  b.hair = kHairs[(figure * 5 + set) % 6];
  b.accent = kAccents[(figure + set * 2) % 6];
  b.accent2 = kAccents[(figure + set * 2 + 3) % 6];
  b.shoe = kShoes[(figure * 2 + set) % 6];
  return b;
}

// Joints are pushed in index order, so a joint's place in the skeleton equals the constant the
// skin rules use when the mesh is built.
engine::Skeleton skeletonOf(const DancerBody& body) {
  engine::Skeleton skeleton;
  for (int i = 0; i < kDancerJointCount; ++i) {
    engine::Joint joint;
    joint.name = std::string(kDancerJointNames[i]);
    joint.parent = kDancerParents[i];
    // Rest positions are relative to the parent: a joint at y 7.80 under one at 7.32 stores 0.48.
    // The root has a negative parent and keeps its model space position.
    joint.restPosition = joint.parent < 0 ? body.joint[i] : body.joint[i] - body.joint[joint.parent];
    skeleton.joints.push_back(joint);
  }
  return skeleton;
}

void addTorso(MeshBuilder& b, const DancerBody& body) {
  const FigureLook& s = body.look;
  const auto& j = body.joint;
  const float hipY = j[kHips].y, spineY = j[kSpine].y, chestY = j[kChest].y, neckY = j[kNeck].y;
  const float shoulderY = j[kUpperArmL].y;
  // The waist can win for stout figures: shoulder 1.45 and waist 1.25 give 1.19 and 1.31, so the
  // belly's width carries on up to the chest.
  const float chestW = std::max(s.shoulder * 0.82f, s.waist * 1.05f);
  const auto skin = MeshBuilder::alongHeight({{hipY, kHips}, {spineY, kSpine}, {chestY, kChest}});
  // The shirt, from the belt line up to the collar.
  b.lathe({0, 0, -0.05f}, {},
          {{hipY - 0.2f, s.hipWidth * 0.95f, s.depth * 0.9f},
           {spineY, s.waist, s.depth * 0.85f},
           {chestY, chestW, s.depth},
           {shoulderY, s.shoulder * 0.9f, s.depth * 0.92f},
           {neckY - 0.15f, s.shoulder * 0.5f, s.depth * 0.62f},
           {neckY + 0.05f, body.neckR * 1.1f, body.neckR * 1.1f},
           {neckY + 0.06f, 0, 0}},
          body.shirt, skin, 20);
  // A tutu is drawn in the shirt colour, so the pelvis under it takes that colour too.
  const Color pelvis = s.lower == DancerLower::Tutu ? body.shirt : body.pants;
  b.ellipsoid({0, hipY - 0.15f, -0.05f}, {s.hipWidth, 0.65f + 0.08f * body.torsoLen, s.depth * 0.88f}, pelvis,
              MeshBuilder::alongHeight({{hipY, kHips}, {spineY, kSpine}}), {}, 8, 18);
  // Both ends are buried, one in the collar and one in the skull, so the neck shows no gap when
  // the head turns.
  b.limb(j[kNeck] + Vec3{0, -0.3f, 0}, j[kHead] + Vec3{0, 0.4f, 0}, body.neckR, body.neckR, body.skin,
         MeshBuilder::rigid(kNeck), 10);
}

void addHead(MeshBuilder& b, const DancerBody& body) {
  const Vec3 c = body.headCenter;
  const float r = body.headR;
  const auto head = MeshBuilder::rigid(kHead);
  const Color dark{0.1f, 0.08f, 0.1f, 1};
  b.ellipsoid(c, {0.95f * r, 1.05f * r, r}, body.skin, head, {}, 12, 20);
  if (body.look.hat == DancerHat::Helmet) return;  // the visor hides the face
  // Eyes and ears are mirrored by `sx`. The eye centres lie at 0.34r; the glasses and sunglasses
  // in addExtra are placed around 0.36r to match.
  for (float sx : {1.0f, -1.0f}) {
    b.ellipsoid(c + Vec3{sx * 0.34f * r, 0.08f * r, 0.9f * r}, {0.12f * r, 0.17f * r, 0.1f * r}, dark, head, {}, 6, 8);
    b.ellipsoid(c + Vec3{sx * 0.93f * r, -0.05f * r, 0}, {0.14f * r, 0.24f * r, 0.16f * r}, body.skin, head, {}, 5, 8);
  }
  b.ellipsoid(c + Vec3{0, -0.12f * r, 0.98f * r}, {0.1f * r, 0.1f * r, 0.09f * r}, body.skin, head, {}, 5, 8);
  b.ellipsoid(c + Vec3{0, -0.45f * r, 0.86f * r}, {0.2f * r, 0.06f * r, 0.08f * r}, {0.7f, 0.2f, 0.25f, 1}, head, {}, 4,
              10);
}

void addArms(MeshBuilder& b, const DancerBody& body) {
  const auto& j = body.joint;
  const DancerSleeves sleeves = body.look.sleeves;
  // Short sleeves pass neither test, so the upper arm gets the shirt and the forearm the skin.
  const Color upper = sleeves == DancerSleeves::None ? body.skin : body.shirt;
  const Color lower = sleeves == DancerSleeves::Long ? body.shirt : body.skin;
  for (int arm : {kUpperArmL, kUpperArmR}) {
    // Both parts use the elbow radius where they meet, so the arm has no step there. Each is rigid
    // to its own joint, which makes the bend sharp at the elbow.
    b.limb(j[arm], j[arm + 1], body.upperArmR, body.elbowR, upper, MeshBuilder::rigid(arm));
    b.limb(j[arm + 1], j[arm + 2], body.elbowR, body.wristR, lower, MeshBuilder::rigid(arm + 1));
    const Vec3 along = (j[arm + 2] - j[arm + 1]).normalized();
    // The hand's centre is 0.9 hand radii past the wrist and its half length is 1.1, so it
    // overlaps the forearm by 0.2.
    b.ellipsoid(j[arm + 2] + along * (0.9f * body.handR), {0.75f * body.handR, 1.1f * body.handR, 0.6f * body.handR},
                body.skin, MeshBuilder::rigid(arm + 2), MeshBuilder::rotationBetween({0, 1, 0}, along * -1.0f), 6, 10);
  }
}

void addLegs(MeshBuilder& b, const DancerBody& body) {
  const auto& j = body.joint;
  const DancerLower lower = body.look.lower;
  const bool bareLegs = lower == DancerLower::Shorts || lower == DancerLower::Skirt || lower == DancerLower::Tutu;
  const Color tights{0.98f, 0.85f, 0.85f, 1};
  // The tutu has to be tested first, because it also counts as bare legs and would get skin
  // instead of tights.
  const Color leg = lower == DancerLower::Tutu ? tights : bareLegs ? body.skin : body.pants;
  for (int top : {kUpperLegL, kUpperLegR}) {
    b.limb(j[top], j[top + 1], body.thighR, body.kneeR, leg, MeshBuilder::rigid(top));
    const float bell = lower == DancerLower::Flares ? 2.4f : 1.0f;
    // A wide bell-bottom ends higher, so its rim stays above the floor.
    const float hem = std::max(0.15f, body.ankleR * bell + 0.02f - body.footH);
    // Raises the trouser end above the ankle joint. With ankleR 0.39 and footH 0.71, a bell of 2.4
    // gives 0.246, while a straight leg falls below zero and takes the minimum of 0.15.
    b.limb(j[top + 1], j[top + 2] + Vec3{0, hem, 0}, body.kneeR, body.ankleR * bell, leg, MeshBuilder::rigid(top + 1));
    if (lower == DancerLower::Shorts) {
      // The shorts lie over the bare thigh, so their radius must exceed the leg's all the way
      // down; at the hem it is 0.98 of thighR, while the leg has already narrowed.
      b.limb(j[top] + Vec3{0, 0.2f, 0}, Vec3::lerp(j[top], j[top + 1], 0.55f), body.thighR * 1.12f,
             body.thighR * 0.98f, body.pants, MeshBuilder::rigid(top));
    }
    // The shoe: its sole rests on the floor and it points forward.
    const float shoeH = body.footH * 0.62f;
    // Centre height and half height are the same value, which puts the lowest point at y 0. The
    // top reaches 1.24 footH and so covers the ankle joint.
    b.ellipsoid({j[top + 2].x, shoeH, body.footLen * 0.28f}, {body.ankleR * 1.45f, shoeH, body.footLen * 0.6f},
                body.shoe, MeshBuilder::rigid(top + 2), {}, 6, 12);
  }
}

// Skirts, tutus and coats hang from the hips.
void addSkirt(MeshBuilder& b, const DancerBody& body) {
  const FigureLook& s = body.look;
  const float hipY = body.joint[kHips].y;
  const float kneeY = body.joint[kLowerLegL].y;
  const auto skin = MeshBuilder::alongHeight({{hipY, kHips}, {body.joint[kSpine].y, kSpine}});
  switch (s.lower) {
    case DancerLower::Skirt: {
      // The hem is just above the middle of the thigh. The first ring below sits on the axis 0.2
      // higher than the hem, closing the underside as a shallow hollow.
      const float hemY = (hipY + kneeY) * 0.5f + 0.1f;
      b.lathe({0, 0, -0.05f}, {},
              {{hemY + 0.2f, 0, 0},
               {hemY, s.hipWidth * 1.6f, s.depth * 1.55f},
               {hemY + 0.2f, s.hipWidth * 1.7f, s.depth * 1.65f},
               {hipY - 0.4f, s.hipWidth * 1.25f, s.depth * 1.2f},
               {hipY + 0.5f, s.waist * 1.02f, s.depth * 0.9f}},
              body.pants, skin, 20);
      break;
    }
    case DancerLower::Tutu:
      // The wide rings take both radii from hipWidth, so the disc is nearly round however deep the
      // body is. The first ring closes it almost flat from below.
      b.lathe({0, 0, -0.05f}, {},
              {{hipY - 0.76f, 0, 0},
               {hipY - 0.75f, s.hipWidth * 0.9f, s.depth * 0.9f},
               {hipY - 0.6f, s.hipWidth * 2.4f, s.hipWidth * 2.3f},
               {hipY - 0.35f, s.hipWidth * 2.8f, s.hipWidth * 2.7f},
               {hipY - 0.1f, s.hipWidth * 2.6f, s.hipWidth * 2.5f},
               {hipY + 0.3f, s.waist * 1.02f, s.depth * 0.95f}},
              body.shirt, skin, 24);
      break;
    case DancerLower::Coat:
      // Tails of a coat, open at the front so the legs show.
      for (float sx : {1.0f, -1.0f}) {
        // Before the tilt each tail runs from hipY + 0.9 down to kneeY - 0.1, and the two meet at
        // the middle of the back.
        b.roundedBox({sx * s.hipWidth * 0.55f, (hipY + kneeY) * 0.5f + 0.4f, -s.depth * 0.45f},
                     {s.hipWidth * 0.55f, (hipY - kneeY) * 0.5f + 0.5f, 0.22f}, 0.55f, body.shirt,
                     MeshBuilder::rigid(kHips), Quat::euler(-8, 0, sx * 6), 8, 16);
      }
      break;
    // Shorts, trousers and flares are finished in addLegs.
    default:
      break;
  }
}

}  // namespace

// Works on a copy, so the table keeps its base looks; a figure outside the range takes the nearest
// entry.
FigureLook dancerLook(int set, int figure) {
  FigureLook s = kFigures[std::clamp(figure, 0, kFigureCount - 1)];
  // Each dance set dresses the same eleven figures its own way: disco flares, skirts, sleeves.
  if ((set == 1 || set == 4) && s.lower == DancerLower::Trousers) s.lower = DancerLower::Flares;
  if ((set == 2 || set == 5) && s.lower == DancerLower::Shorts) s.lower = DancerLower::Skirt;
  // Odd sets swap long and short sleeves, and bare arms stay bare. This adds to the changes above:
  // in set 1, long sleeves with trousers become short sleeves with flares.
  if (set % 2 == 1 && s.sleeves != DancerSleeves::None) {
    s.sleeves = s.sleeves == DancerSleeves::Long ? DancerSleeves::Short : DancerSleeves::Long;
  }
  return s;
}

namespace {

// The builder writes into `model.mesh`, and each part passes a skin rule whose joint numbers refer
// to the skeleton made from the same body.
DancerModel assemble(const DancerBody& body) {
  DancerModel model;
  model.skeleton = skeletonOf(body);
  model.mesh.skinned = true;
  MeshBuilder builder(model.mesh);
  addTorso(builder, body);
  addHead(builder, body);
  addArms(builder, body);
  addLegs(builder, body);
  addSkirt(builder, body);
  addHair(builder, body);
  addHat(builder, body);
  addExtra(builder, body);
  return model;
}

}  // namespace

DancerModel buildDancer(int set, int figure) { return assemble(measure(set, figure, dancerLook(set, figure))); }

// Takes the look as given, without the changes dancerLook makes. Set and figure still choose the
// skin colour, which the outfit does not replace.
DancerModel buildDancer(int set, int figure, const FigureLook& look, const DancerOutfit& outfit) {
  DancerBody body = measure(set, figure, look);
  // Overwriting after measure is enough, since no measurement depends on a colour.
  body.shirt = outfit.shirt;
  body.pants = outfit.pants;
  body.hair = outfit.hair;
  body.accent = outfit.accent;
  body.accent2 = outfit.accent2;
  body.shoe = outfit.shoe;
  return assemble(body);
}

}  // namespace game
