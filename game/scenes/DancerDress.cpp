// What the dancers wear on top of their bodies: hair, hats and the accessory that marks each
// figure (a lollipop, a guitar, a crown and microphone...).
#include <cmath>

#include "game/scenes/DancerFigure.h"

namespace game {
namespace {

using engine::Color;
using engine::LatheRing;
using engine::MeshBuilder;
using engine::Quat;
using engine::Vec3;

// These three stay the same for every set and outfit, while the accent colours are read from the
// body and change with them.
constexpr Color kGold{1.0f, 0.8f, 0.25f, 1};
constexpr Color kBlack{0.1f, 0.1f, 0.12f, 1};
constexpr Color kSilver{0.78f, 0.8f, 0.85f, 1};

// A cone from `base` pointing along `dir`.
void spike(MeshBuilder& b, Vec3 base, Vec3 dir, float length, float radius, Color color, const engine::SkinRule& skin) {
  // The rings give height, x radius and z radius along the axis. The first closes the cone a tenth
  // of its length below the base and the second is the widest, so a base set just under a surface
  // shows no open rim: at length 0.6r the closed end lies 0.06r down. `dir` feeds the rotation
  // alone; the size comes from `length` and `radius`.
  b.lathe(base, MeshBuilder::rotationBetween({0, 1, 0}, dir),
          {{-0.1f * length, 0, 0}, {0, radius, radius}, {length, 0, 0}}, color, skin, 8);
}

// The round cap of short hair, sitting over the top and back of the head.
void hairCap(MeshBuilder& b, const DancerBody& body, float scale, float drop) {
  // `drop` lowers the centre and stretches the half height by the same amount, so at scale 1 the
  // top stays at 1.10r while the lower edge falls by twice the drop: from -0.74r to -0.84r for
  // 0.05. The shift back by 0.1r ends the cap at 0.9r in front, behind the skull's 1.0r, which
  // leaves the face uncovered.
  const float r = body.headR;
  b.ellipsoid(body.headCenter + Vec3{0, (0.18f - drop) * r, -0.1f * r}, Vec3{1.04f, 0.92f + drop, 1.0f} * (r * scale),
              body.hair, MeshBuilder::rigid(kHead), {}, 10, 18);
}

}  // namespace

// Offsets and radii are multiples of the head radius, so a style fits a big or a small head alike,
// and all of it is rigid to the head joint. addHat draws on top without trimming anything here, so
// a new pairing of hair and hat has to fit by its sizes.
void addHair(MeshBuilder& b, const DancerBody& body) {
  const Vec3 c = body.headCenter;
  const float r = body.headR;
  const auto head = MeshBuilder::rigid(kHead);
  switch (body.look.hair) {
    case DancerHair::None:
      break;
    case DancerHair::Short:
      hairCap(b, body, 1.0f, 0);
      break;
    case DancerHair::Bob:
      // One ellipsoid replaces the cap. Its sides reach 1.1r, just past the 1.07r of the ears in
      // addHead, while its front stops at 0.94r, short of the face.
      b.ellipsoid(c + Vec3{0, 0.02f * r, -0.14f * r}, {1.1f * r, 1.05f * r, 1.08f * r}, body.hair, head, {}, 10, 18);
      break;
    case DancerHair::Pigtails:
      hairCap(b, body, 1.0f, 0);
      for (float sx : {1.0f, -1.0f}) {
        b.limb(c + Vec3{sx * 0.95f * r, 0.1f * r, -0.25f * r}, c + Vec3{sx * 1.35f * r, -0.75f * r, -0.3f * r},
               0.32f * r, 0.22f * r, body.hair, head, 10);
        // The tie sits near the root of the tail. The tail runs 0.4r outward over 0.85r down, a
        // lean of about 25 degrees, which the ring's tilt matches; change one and the other must
        // follow. `sx` mirrors both.
        b.torus(c + Vec3{sx * 1.0f * r, 0.0f, -0.26f * r}, Quat::euler(0, 0, sx * 25), 0.22f * r, 0.07f * r, body.accent,
                head, 12, 6);
      }
      break;
    case DancerHair::Bun:
      hairCap(b, body, 1.0f, 0.05f);
      b.ellipsoid(c + Vec3{0, 0.95f * r, -0.35f * r}, Vec3{0.45f, 0.42f, 0.45f} * r, body.hair, head, {}, 8, 12);
      break;
    case DancerHair::Ponytail:
      hairCap(b, body, 1.0f, 0);
      b.limb(c + Vec3{0, 0.35f * r, -0.95f * r}, c + Vec3{0, -1.3f * r, -1.3f * r}, 0.35f * r, 0.14f * r, body.hair,
             head, 10);
      break;
    case DancerHair::Afro:
      // Wide enough to need no cap beneath it. The centre is moved back as far as it is moved up,
      // so the front ends at 0.85r and the eyes stay clear.
      b.ellipsoid(c + Vec3{0, 0.45f * r, -0.45f * r}, Vec3{1.5f, 1.3f, 1.3f} * r, body.hair, head, {}, 12, 20);
      break;
    case DancerHair::Mohawk:
      hairCap(b, body, 0.97f, -0.08f);
      for (int i = 0; i < 6; ++i) {
        // Six spikes at 15, 43, 71, 99, 127 and 155 degrees, measured in the middle plane from
        // straight ahead over the top to the back.
        const float a = (15.0f + 28.0f * static_cast<float>(i)) * 3.14159265f / 180.0f;
        const Vec3 dir{0, std::sin(a), std::cos(a)};
        // The cone starts inside the tighter cap, and the added vector leans it up and back from
        // the radial direction.
        spike(b, c + Vec3{0, 0.1f * r, -0.1f * r} + dir * (0.85f * r), dir + Vec3{0, 0.3f, -0.2f}, 0.95f * r, 0.22f * r,
              body.accent, head);
      }
      break;
    case DancerHair::Spiky:
      hairCap(b, body, 1.0f, 0);
      for (int i = 0; i < 7; ++i) {
        const float a = static_cast<float>(i) * 2 * 3.14159265f / 7.0f;
        // Normalising puts the seven bases at one distance, 0.85r, which is inside the cap, so no
        // gap shows under a spike. The -0.2 leans the whole ring backward.
        const Vec3 dir = Vec3{0.55f * std::sin(a), 0.75f, -0.2f + 0.45f * std::cos(a)}.normalized();
        spike(b, c + Vec3{0, 0.15f * r, -0.1f * r} + dir * (0.85f * r), dir, 0.7f * r, 0.25f * r, body.hair, head);
      }
      break;
    case DancerHair::Long:
      hairCap(b, body, 1.02f, 0.05f);
      // The slab reaches from 0.25r above the head centre to 2.25r below it, and its front face
      // stays at -0.24r, behind the face and neck. Being rigid to the head, it swings over the
      // back as the head turns.
      b.roundedBox(c + Vec3{0, -1.0f * r, -0.62f * r}, Vec3{0.98f, 1.25f, 0.38f} * r, 0.55f, body.hair, head, {}, 8,
                   16);
      break;
  }
}

// Each hat is built up from a `base` point above the head centre, or straight from that centre for
// the helmet, and follows the head joint. Sizes are in head radii and are chosen to pass the hair
// cap's 1.04r where the hat covers it.
void addHat(MeshBuilder& b, const DancerBody& body) {
  const Vec3 c = body.headCenter;
  const float r = body.headR;
  const auto head = MeshBuilder::rigid(kHead);
  switch (body.look.hat) {
    case DancerHat::None:
      break;
    case DancerHat::Beanie: {
      const Quat tilt = Quat::euler(-10, 0, 0);
      const Vec3 base = c + Vec3{0, 0.22f * r, -0.05f * r};
      b.lathe(base, tilt,
              {{0, 1.07f * r, 1.07f * r}, {0.22f * r, 1.07f * r, 1.07f * r}, {0.45f * r, 0.98f * r, 0.98f * r},
               {0.7f * r, 0.78f * r, 0.78f * r}, {0.88f * r, 0.45f * r, 0.45f * r}, {0.95f * r, 0, 0}},
              body.accent, head, 18, true);
      // Band and bobble offsets go through `tilt` as well, otherwise they would slide off the
      // leaning hat. The bobble's lower side is at 0.8r, below the hat's tip at 0.95r, so it hides
      // the tip.
      b.torus(base + tilt * Vec3{0, 0.1f * r, 0}, tilt, 1.08f * r, 0.12f * r, body.accent2, head, 20, 6);
      b.ellipsoid(base + tilt * Vec3{0, 1.1f * r, 0}, Vec3{0.3f, 0.3f, 0.3f} * r, body.accent2, head, {}, 6, 10);
      break;
    }
    case DancerHat::Cap: {
      const Vec3 base = c + Vec3{0, 0.3f * r, -0.02f * r};
      b.lathe(base, {},
              {{0, 1.05f * r, 1.05f * r}, {0.35f * r, 0.98f * r, 0.98f * r}, {0.62f * r, 0.72f * r, 0.72f * r},
               {0.78f * r, 0, 0}},
              body.accent, head, 18, true);
      // Worn backwards, the skater's way.
      b.ellipsoid(base + Vec3{0, 0.02f * r, -1.05f * r}, {0.72f * r, 0.07f * r, 0.62f * r}, body.accent2, head,
                  Quat::euler(-12, 0, 0), 4, 14);
      break;
    }
    case DancerHat::Cowboy: {
      const Vec3 base = c + Vec3{0, 0.45f * r, 0};
      const Color brown{0.55f, 0.35f, 0.18f, 1};
      b.ellipsoid(base, {2.05f * r, 0.09f * r, 1.85f * r}, brown, head, Quat::euler(-6, 0, 0), 6, 24);
      // The x radii exceed the z radii, which makes the crown of the hat oval; the final ring of
      // radius zero closes it.
      b.lathe(base, {}, {{0, 0.92f * r, 0.88f * r}, {0.7f * r, 0.86f * r, 0.8f * r}, {0.9f * r, 0.55f * r, 0.5f * r}, {0.95f * r, 0, 0}},
              brown, head, 16, true);
      b.torus(base + Vec3{0, 0.15f * r, 0}, {}, 0.92f * r, 0.09f * r, kBlack, head, 18, 6);
      break;
    }
    case DancerHat::TopHat: {
      const Vec3 base = c + Vec3{0, 0.72f * r, -0.05f * r};
      b.ellipsoid(base, {1.45f * r, 0.07f * r, 1.35f * r}, kBlack, head, {}, 6, 22);
      b.lathe(base, {}, {{0, 0.82f * r, 0.82f * r}, {1.55f * r, 0.88f * r, 0.88f * r}}, kBlack, head, 18, true);
      b.torus(base + Vec3{0, 0.25f * r, 0}, {}, 0.84f * r, 0.1f * r, body.accent, head, 18, 6);
      break;
    }
    case DancerHat::Crown: {
      const Vec3 base = c + Vec3{0, 0.72f * r, 0};
      b.lathe(base, {}, {{0, 0.8f * r, 0.8f * r}, {0.42f * r, 0.84f * r, 0.84f * r}}, kGold, head, 18, true);
      for (int i = 0; i < 5; ++i) {
        // Five points stand 72 degrees apart, the first facing forward because angle 0 lies on +z.
        const float a = static_cast<float>(i) * 2 * 3.14159265f / 5.0f;
        const Vec3 rim{0.8f * r * std::sin(a), 0.4f * r, 0.8f * r * std::cos(a)};
        spike(b, base + rim, {0, 1, 0}, 0.6f * r, 0.2f * r, kGold, head);
        // The ball spans 0.58r to 0.78r above the point's base, so it swallows the tip at 0.6r.
        b.ellipsoid(base + rim + Vec3{0, 0.68f * r, 0}, Vec3{0.1f, 0.1f, 0.1f} * r, body.accent, head, {}, 5, 8);
        // 0.63 radians is about 36 degrees, half a step, so each stud sits midway between two
        // points. The factor 57.3 turns radians into the degrees that euler takes, and the turn
        // lays the stud's thin side against the band.
        b.ellipsoid(base + Vec3{0.84f * r * std::sin(a + 0.63f), 0.2f * r, 0.84f * r * std::cos(a + 0.63f)},
                    Vec3{0.09f, 0.09f, 0.05f} * r, body.accent2, head, Quat::euler(0, (a + 0.63f) * 57.3f, 0), 4, 6);
      }
      break;
    }
    case DancerHat::Helmet:
      b.ellipsoid(c + Vec3{0, 0.1f * r, 0}, Vec3{1.3f, 1.3f, 1.3f} * r, kShirtWhite, head, {}, 12, 20);
      // The visor reaches 1.40r forward against the shell's 1.30r, so it stands out by 0.1r. Its
      // colour is opaque, which is why addHead can leave out the face.
      b.ellipsoid(c + Vec3{0, 0.05f * r, 0.82f * r}, {0.95f * r, 0.68f * r, 0.58f * r}, {0.2f, 0.3f, 0.55f, 1}, head, {},
                  8, 16);
      b.torus(c + Vec3{0, -1.05f * r, 0}, {}, 0.85f * r, 0.16f * r, kSilver, head, 18, 6);
      break;
  }
}

// Draws one accessory, bound to the joint that should carry it: head, chest, spine, forearm or
// right hand. Head pieces scale with `r`; held items use fixed lengths and are the same size for
// every figure.
void addExtra(MeshBuilder& b, const DancerBody& body) {
  const auto& j = body.joint;
  const FigureLook& s = body.look;
  const Vec3 c = body.headCenter;
  const float r = body.headR;
  const auto head = MeshBuilder::rigid(kHead);
  const auto chest = MeshBuilder::rigid(kChest);
  const auto rightHand = MeshBuilder::rigid(kHandR);
  // The hand joint is the wrist. Going down 0.9 of the hand radius gives roughly the middle of the
  // hand that addArms draws, so held items pass through the palm.
  const Vec3 hand = j[kHandR] + Vec3{0, -0.9f * body.handR, 0.2f};
  const float chestY = j[kChest].y, neckY = j[kNeck].y;
  switch (s.extra) {
    case DancerExtra::Lollipop: {
      const Vec3 tip = hand + Vec3{-0.2f, 2.2f, 1.0f};
      b.limb(hand, tip, 0.09f, 0.09f, kShirtWhite, rightHand, 6);
      b.ellipsoid(tip, {0.75f, 0.75f, 0.2f}, body.accent, rightHand, {}, 8, 16);
      // An unrotated torus lies flat, like a hat band; 90 degrees about x turns the ring to face
      // forward, slightly ahead of the candy's centre.
      b.torus(tip + Vec3{0, 0, 0.12f}, Quat::euler(90, 0, 0), 0.42f, 0.1f, kShirtWhite, rightHand, 16, 6);
      break;
    }
    case DancerExtra::Backpack:
      // The half depth of 0.5 equals the offset beyond `depth`, so the pack's front face meets the
      // back at -depth with no gap.
      b.roundedBox({0, chestY - 0.15f * body.torsoLen, -(s.depth + 0.5f)}, {s.shoulder * 0.68f, body.torsoLen * 0.38f, 0.5f},
                   0.6f, body.accent, chest, {}, 10, 18);
      for (float sx : {1.0f, -1.0f}) {
        b.torus({sx * s.shoulder * 0.5f, j[kUpperArmL].y - 0.5f, -0.1f}, Quat::euler(90, 0, 90), s.depth + 0.1f, 0.12f,
                body.accent, chest, 16, 5);
      }
      break;
    case DancerExtra::Headphones:
      // The band rests around the neck, not over the ears, so it is bound to the chest and stays
      // put when the head moves.
      b.torus({0, neckY - 0.05f, 0.05f}, Quat::euler(-15, 0, 0), body.neckR * 2.1f, 0.12f, kBlack, chest, 18, 6);
      for (float sx : {1.0f, -1.0f}) {
        b.lathe({sx * body.neckR * 1.9f, neckY - 0.2f, 0.55f}, Quat::euler(0, 0, -sx * 70),
                {{-0.2f, 0, 0}, {-0.2f, 0.42f, 0.42f}, {0.2f, 0.42f, 0.42f}, {0.2f, 0, 0}}, body.accent, chest, 12);
      }
      break;
    case DancerExtra::TieAndGlasses: {
      const Color tie = body.accent;
      // 0.62 of the depth is the collar ring's depth in addTorso; the extra 0.12 brings the knot
      // out in front of the shirt.
      b.ellipsoid({0, neckY - 0.35f, s.depth * 0.62f + 0.12f}, {0.22f, 0.18f, 0.14f}, tie, chest, {}, 5, 8);
      b.roundedBox({0, chestY - 0.35f * body.torsoLen, s.depth * 0.95f + 0.06f}, {0.26f, 0.42f * body.torsoLen, 0.07f},
                   0.5f, tie, chest, Quat::euler(-6, 0, 0), 6, 10);
      for (float sx : {1.0f, -1.0f}) {
        b.torus(c + Vec3{sx * 0.36f * r, 0.08f * r, 0.98f * r}, Quat::euler(90, 0, 0), 0.26f * r, 0.04f * r, kBlack, head,
                14, 5);
      }
      // The rims' inner edges are at 0.10r from the middle, and the bridge runs to 0.12r on each
      // side, so the pieces overlap.
      b.limb(c + Vec3{0.12f * r, 0.12f * r, 1.02f * r}, c + Vec3{-0.12f * r, 0.12f * r, 1.02f * r}, 0.035f * r,
             0.035f * r, kBlack, head, 5);
      break;
    }
    case DancerExtra::Scarf:
      b.torus({0, neckY - 0.05f, 0.05f}, {}, body.neckR * 1.35f, 0.32f, body.accent, chest, 16, 8);
      // The loose end grows upward from a point at neckY - 1.1 to its widest 0.8 higher, so it
      // hangs as a pointed tip.
      b.lathe({0, neckY - 1.1f, s.depth * 0.7f}, Quat::euler(15, 0, 0), {{0, 0, 0}, {0.8f, 0.5f, 0.12f}, {0.9f, 0, 0}},
              body.accent, chest, 10);
      break;
    case DancerExtra::Bracelets:
      for (int arm : {kUpperArmL, kUpperArmR}) {
        const Vec3 along = j[arm + 2] - j[arm + 1];
        // Placed 80 percent of the way from elbow to wrist and bound to the forearm joint, so
        // bending the hand leaves it in place.
        b.torus(Vec3::lerp(j[arm + 1], j[arm + 2], 0.8f), MeshBuilder::rotationBetween({0, 1, 0}, along),
                body.wristR + 0.06f, 0.08f, kGold, MeshBuilder::rigid(arm + 1), 14, 5);
      }
      b.ellipsoid(c + Vec3{0.55f * r, 0.85f * r, -0.3f * r}, Vec3{0.25f, 0.2f, 0.2f} * r, body.accent, head, {}, 6, 10);
      break;
    case DancerExtra::Guitar: {
      const Color wood{0.45f, 0.25f, 0.12f, 1};
      const Quat slant = Quat::euler(0, 0, 35);
      // With a half thickness of 0.28 the guitar's back is 0.17 clear of the body's depth. Every
      // later offset is turned by `slant` so the parts stay in line, and all follow the spine, not
      // the hands.
      const Vec3 front{-0.3f, j[kHips].y + 0.5f, s.depth + 0.45f};
      const auto spine = MeshBuilder::rigid(kSpine);
      b.ellipsoid(front, {1.25f, 1.0f, 0.28f}, body.accent, spine, slant, 8, 16);
      b.ellipsoid(front + slant * Vec3{0, 1.25f, 0}, {0.95f, 0.8f, 0.28f}, body.accent, spine, slant, 8, 16);
      b.ellipsoid(front + slant * Vec3{0, 0.5f, 0.22f}, {0.3f, 0.3f, 0.08f}, kBlack, spine, {}, 5, 10);
      b.limb(front + slant * Vec3{0, 1.6f, 0.05f}, front + slant * Vec3{0, 4.2f, 0.05f}, 0.16f, 0.14f, wood, spine, 6);
      b.roundedBox(front + slant * Vec3{0, 4.45f, 0.05f}, {0.22f, 0.32f, 0.1f}, 0.5f, kBlack, spine, slant, 4, 8);
      break;
    }
    case DancerExtra::Sunglasses:
      for (float sx : {1.0f, -1.0f}) {
        b.ellipsoid(c + Vec3{sx * 0.36f * r, 0.1f * r, 0.95f * r}, {0.32f * r, 0.22f * r, 0.08f * r}, {0.15f, 0.1f, 0.25f, 1},
                    head, Quat::euler(0, sx * 12, sx * -10), 6, 12);
      }
      b.limb(c + Vec3{0.1f * r, 0.14f * r, 1.0f * r}, c + Vec3{-0.1f * r, 0.14f * r, 1.0f * r}, 0.04f * r, 0.04f * r,
             kGold, head, 5);
      b.torus({0, neckY - 0.4f, 0.1f}, Quat::euler(-20, 0, 0), body.neckR * 2.0f, 0.1f, kGold, chest, 18, 5);
      break;
    case DancerExtra::Wand: {
      const Vec3 tip = hand + Vec3{0.3f, 0.4f, 2.4f};
      b.limb(hand, tip, 0.1f, 0.1f, kBlack, rightHand, 6);
      // The pale end continues along the wand's own direction and is a little thicker, so it
      // covers the dark tip.
      b.limb(tip, tip + (tip - hand).normalized() * 0.4f, 0.11f, 0.11f, kShirtWhite, rightHand, 6);
      for (float sx : {1.0f, -1.0f}) {
        b.ellipsoid({sx * 0.3f, neckY - 0.3f, s.depth * 0.62f + 0.2f}, {0.32f, 0.2f, 0.1f}, body.accent, chest,
                    Quat::euler(0, 0, sx * 15), 5, 8);
      }
      b.ellipsoid({0, neckY - 0.3f, s.depth * 0.62f + 0.28f}, {0.12f, 0.12f, 0.1f}, body.accent, chest, {}, 4, 6);
      break;
    }
    case DancerExtra::Antenna: {
      // The mast starts inside the helmet shell, which reaches about 1.34r at this x, so no gap
      // opens at its foot.
      const Vec3 top = c + Vec3{0.4f * r, 1.2f * r, 0};
      b.limb(top, top + Vec3{0.15f, 1.3f, 0}, 0.07f, 0.07f, kSilver, head, 6);
      b.ellipsoid(top + Vec3{0.15f, 1.4f, 0}, {0.25f, 0.25f, 0.25f}, body.accent, head, {}, 6, 10);
      b.roundedBox({0, chestY - 0.1f * body.torsoLen, -(s.depth + 0.55f)}, {s.shoulder * 0.62f, body.torsoLen * 0.42f, 0.55f},
                   0.75f, kShirtWhite, chest, {}, 10, 18);
      b.roundedBox({0, chestY - 0.05f * body.torsoLen, s.depth + 0.02f}, {0.6f, 0.4f, 0.12f}, 0.7f, kSilver, chest, {},
                   6, 12);
      break;
    }
    case DancerExtra::Microphone: {
      const Vec3 top = hand + Vec3{0, 1.1f, 0.5f};
      b.limb(hand + Vec3{0, -0.3f, -0.1f}, top, 0.14f, 0.18f, kBlack, rightHand, 8);
      b.ellipsoid(top + Vec3{0, 0.3f, 0.12f}, {0.34f, 0.34f, 0.34f}, kSilver, rightHand, {}, 8, 12);
      // A cape from the shoulders to the knees.
      const float kneeY = j[kLowerLegL].y;
      const float shoulderY = j[kUpperArmL].y;
      // The box takes half sizes, hence half the distance from shoulder to knee. Skinning by
      // height lets the upper part follow the chest and the lower part the hips.
      b.roundedBox({0, (shoulderY + kneeY) * 0.5f, -(s.depth + 0.25f)}, {s.shoulder * 1.05f, (shoulderY - kneeY) * 0.5f, 0.13f},
                   0.45f, {0.65f, 0.08f, 0.18f, 1}, MeshBuilder::alongHeight({{j[kHips].y, kHips}, {chestY, kChest}}),
                   Quat::euler(8, 0, 0), 10, 18);
      b.torus({0, neckY - 0.35f, 0.05f}, Quat::euler(-25, 0, 0), body.neckR * 2.1f, 0.1f, kGold, chest, 18, 5);
      break;
    }
  }
}

}  // namespace game
