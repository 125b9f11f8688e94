/*
 * Builds poses by evaluating short trigonometric formulas instead of reading keyframes. sample()
 * turns seconds into a phase, starts from a pose at rest and hands both to the clip's function,
 * which writes just the bones it moves; the others stay at rest. The table near the end ties a
 * name to a length, a loop flag and a function, and find_clip() returns pointers into it. The
 * functions keep no state, so the same clip, time and loop choice give the same pose.
 */
#include "runtime/anim/clips.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace rt {

namespace {

constexpr float two_pi = 2.0f * std::numbers::pi_v<float>;
constexpr float pi = std::numbers::pi_v<float>;

// Rotations about the bone's local axes, in degrees. Limbs hang down (-y), so a negative x rotation swings
// them forward (+z); the torso and head point up, so a positive x rotation leans them forward.
glm::quat rx(float deg) {
    return glm::angleAxis(glm::radians(deg), glm::vec3(1, 0, 0));
}
glm::quat ry(float deg) {
    return glm::angleAxis(glm::radians(deg), glm::vec3(0, 1, 0));
}
glm::quat rz(float deg) {
    return glm::angleAxis(glm::radians(deg), glm::vec3(0, 0, 1));
}

// Whole numbers of cycles start and end at zero, so a looping clip closes without a jump. With one
// cycle, phase 0.25 gives 1 and 0.75 gives -1.
float wave(float phase, float cycles = 1.0f) {
    return std::sin(two_pi * phase * cycles);
}
// The slope is zero at both edges, so motion eases in and out. The edges must differ, or the
// division is by zero. smooth(0, 0.3, 0.15) has t = 0.5 and gives 0.5.
float smooth(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}
// Rises over the first `in` of the gesture, holds, and falls over the last `out`.
float hold(float phase, float in, float out) {
    // With `in` 0.15 and `out` 0.2 the result is 0.5 at phase 0.075, 1 from 0.15 to 0.8, 0.5 at
    // 0.9 and 0 at 1.
    return smooth(0.0f, in, phase) * (1.0f - smooth(1.0f - out, 1.0f, phase));
}

void idle(float p, Pose& o) {
    const float s = wave(p);
    o[Bone::Hips].offset.y = 0.005f * s;
    o[Bone::Torso].rotation = rx(1.5f * s);
    o[Bone::Head].rotation = rx(-1.0f * s);
    o[Bone::ArmL].rotation = rz(-3.0f - 1.5f * s);
    o[Bone::ArmR].rotation = rz(3.0f + 1.5f * s);
}

void walk(float p, Pose& o) {
    const float s = wave(p);
    o[Bone::Hips].offset.y = 0.03f * std::fabs(s);
    o[Bone::Torso].rotation = ry(5.0f * s);
    o[Bone::LegL].rotation = rx(-30.0f * s);
    o[Bone::LegR].rotation = rx(30.0f * s);
    o[Bone::ArmL].rotation = rx(25.0f * s);
    o[Bone::ArmR].rotation = rx(-25.0f * s);
}

void run(float p, Pose& o) {
    const float s = wave(p);
    o[Bone::Hips].offset.y = 0.06f * std::fabs(s);
    // The right factor applies first: the torso twists about its own axis, and the lean then tips
    // the twisted torso.
    o[Bone::Torso].rotation = rx(12.0f) * ry(8.0f * s);
    o[Bone::Head].rotation = rx(-8.0f);
    o[Bone::LegL].rotation = rx(-45.0f * s);
    o[Bone::LegR].rotation = rx(45.0f * s);
    o[Bone::ArmL].rotation = rx(-20.0f + 50.0f * s);
    o[Bone::ArmR].rotation = rx(-20.0f - 50.0f * s);
}

void pedal(float p, Pose& o) {
    const float s = wave(p);
    o[Bone::Torso].rotation = rx(25.0f);
    o[Bone::Head].rotation = rx(-15.0f);
    o[Bone::ArmL].rotation = rx(-60.0f);
    o[Bone::ArmR].rotation = rx(-60.0f);
    o[Bone::LegL].rotation = rx(-55.0f + 25.0f * s);
    o[Bone::LegR].rotation = rx(-55.0f - 25.0f * s);
}

void bench_press(float p, Pose& o) {
    const float lift = 0.5f - 0.5f * std::cos(two_pi * p);  // 0 at the chest, 1 at full reach
    for (Bone arm : {Bone::ArmL, Bone::ArmR}) {
        o[arm].rotation = rx(-90.0f);
        o[arm].offset.z = 0.04f + 0.14f * lift;  // toward the body's front, which faces up on the bench
    }
    o[Bone::Head].rotation = rx(5.0f * lift);
    o[Bone::LegL].rotation = rx(-15.0f);
    o[Bone::LegR].rotation = rx(-15.0f);
}

void curl(float p, Pose& o) {
    const float s = wave(p);
    // Clipping the sine at zero gives the left arm the first half of the cycle and the right arm
    // the second.
    o[Bone::ArmL].rotation = rx(-100.0f * std::max(0.0f, s));
    o[Bone::ArmR].rotation = rx(-100.0f * std::max(0.0f, -s));
    o[Bone::Torso].rotation = rx(-2.0f * std::fabs(s));
    o[Bone::Hips].offset.y = -0.01f * std::fabs(s);
}

void cheer(float p, Pose& o) {
    const float up = hold(p, 0.15f, 0.2f);
    const float waving = 15.0f * wave(p, 2.0f);
    o[Bone::ArmL].rotation = rz(-(150.0f + waving) * up);
    o[Bone::ArmR].rotation = rz((150.0f + waving) * up);
    o[Bone::Hips].offset.y = 0.12f * std::sin(pi * p);
    o[Bone::Head].rotation = rx(-10.0f * up);
}

void drink(float p, Pose& o) {
    const float up = hold(p, 0.3f, 0.2f);
    o[Bone::ArmR].rotation = rx(-150.0f * up) * rz(10.0f * up);
    o[Bone::Head].rotation = rx(-20.0f * up);
    o[Bone::Torso].rotation = rx(-4.0f * up);
}

void transform(float p, Pose& o) {
    const float arc = std::sin(pi * p);
    // Two whole turns end in the starting orientation, so the held last pose faces forward again.
    o[Bone::Root].rotation = ry(720.0f * smooth(0.0f, 1.0f, p));
    o[Bone::Root].offset.y = 0.3f * arc;
    o[Bone::ArmL].rotation = rz(-60.0f * arc);
    o[Bone::ArmR].rotation = rz(60.0f * arc);
}

void sit(float p, Pose& o) {
    o[Bone::Hips].offset.y = -0.45f;
    o[Bone::LegL].rotation = rx(-90.0f);
    o[Bone::LegR].rotation = rx(-90.0f);
    o[Bone::Torso].rotation = rx(1.0f * wave(p));
    o[Bone::ArmL].rotation = rx(-20.0f);
    o[Bone::ArmR].rotation = rx(-20.0f);
}

void still(float, Pose&) {}

void pulse(float p, Pose& o) {
    o[Bone::Root].scale = glm::vec3(1.0f + 0.08f * wave(p));
}

void shake(float p, Pose& o) {
    // The fade reaches zero at phase 1, so the pose held after the shake is the rest pose.
    const float fade = 1.0f - p;
    o[Bone::Root].offset.x = 0.05f * wave(p, 6.0f) * fade;
    o[Bone::Root].rotation = rz(5.0f * wave(p, 6.0f) * fade);
}

void sign_pop(float p, Pose& o) {
    // Both pieces equal 1 at phase 0.3, so the scale peaks there at 1.35 without a jump and then
    // returns to 1.
    const float grow = p < 0.3f ? smooth(0.0f, 0.3f, p) : 1.0f - smooth(0.3f, 1.0f, p);
    o[Bone::Root].scale = glm::vec3(1.0f + 0.35f * grow);
    o[Bone::Root].rotation = rz(8.0f * wave(p, 3.0f) * (1.0f - p));
}

// Names must be unique, since the first match wins. Too few entries for the stated size would
// still compile and leave one with a null pose function.
constexpr std::array<Clip, 14> clips{{
    {"idle", 2.0f, true, idle},
    {"walk", 1.0f, true, walk},
    {"run", 0.6f, true, run},
    {"pedal", 0.8f, true, pedal},
    {"bench_press", 2.0f, true, bench_press},
    {"curl", 1.6f, true, curl},
    {"cheer", 1.0f, false, cheer},
    {"drink", 1.5f, false, drink},
    {"transform", 1.0f, false, transform},
    {"sit", 2.0f, true, sit},
    {"still", 1.0f, true, still},
    {"pulse", 1.0f, true, pulse},
    {"shake", 0.5f, false, shake},
    {"sign_pop", 0.8f, false, sign_pop},
}};

}  // namespace

const Clip* find_clip(std::string_view name) {
    for (const Clip& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

std::string clip_names() {
    std::string out;
    for (const Clip& c : clips) {
        if (!out.empty()) out += ", ";
        out += c.name;
    }
    return out;
}

Pose sample(const Clip& clip, double seconds, bool loop) {
    const double len = clip.length;
    double phase = len > 0 ? seconds / len : 1.0;
    // The caller's `loop` decides, not clip.loop. Floor also wraps negative times: 2.5 s into a 1
    // s loop gives 0.5, and -0.25 s gives 0.75.
    phase = loop ? phase - std::floor(phase) : std::clamp(phase, 0.0, 1.0);
    Pose pose;
    clip.pose(static_cast<float>(phase), pose);
    return pose;
}

}  // namespace rt
