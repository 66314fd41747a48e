#pragma once
// Core value types. The world is left-handed like the common game engines:
// x right, y up, z forward (the track runs along +z).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sb {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
    bool operator==(const Rgba&) const = default;
};

inline constexpr float Deg2Rad = 0.017453292519943295f;
inline constexpr float Rad2Deg = 57.29577951308232f;

// Axis-aligned box given by centre and full size.
struct Bounds {
    Vec3 center{0.0f};
    Vec3 size{0.0f};

    Vec3 Extents() const { return size * 0.5f; }
    Vec3 Min() const { return center - Extents(); }
    Vec3 Max() const { return center + Extents(); }
    void SetMinMax(Vec3 min, Vec3 max);
    // Grows the box to hold the point (or the other box).
    void Encapsulate(Vec3 point);
    void Encapsulate(const Bounds& other);
    bool Contains(Vec3 point) const;
    bool Intersects(const Bounds& other) const;
};

// Blends with t clamped to 0..1.
float Lerp(float a, float b, float t);
Vec3 Lerp(Vec3 a, Vec3 b, float t);
Rgba Lerp(const Rgba& a, const Rgba& b, float t);
// Clamps t to 0..1, s = 3t² − 2t³, returns b·s + a·(1 − s). Not GLSL's smoothstep.
float SmoothStep(float a, float b, float t);
float Clamp01(float t);
// Moves current towards target by at most maxDelta.
float MoveTowards(float current, float target, float maxDelta);

// Euler angles in degrees, applied about z, then x, then y: q = qY · qX · qZ.
Quat Euler(Vec3 degrees);
inline Quat Euler(float x, float y, float z) { return Euler(Vec3(x, y, z)); }
// Reads the angles back, each in [0, 360): x = asin(−R12), y = atan2(R02, R22), z = atan2(R10, R11).
// Euler(EulerAngles(q)) is q again to within 0.0001°, near x = ±90° too; only where
// cos x is lost in rounding (a true lock) is the turn read into y, with z = 0.
Vec3 EulerAngles(const Quat& q);
Quat AngleAxis(float degrees, Vec3 axis);
// Wraps an angle in degrees into [0, 360).
float Repeat360(float degrees);

inline constexpr Vec3 Forward{0, 0, 1};
inline constexpr Vec3 Right{1, 0, 0};
inline constexpr Vec3 Up{0, 1, 0};

} // namespace sb
