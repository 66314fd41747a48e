#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace sb {

void Bounds::SetMinMax(Vec3 min, Vec3 max) {
    center = (min + max) * 0.5f;
    size = max - min;
}

void Bounds::Encapsulate(Vec3 point) { SetMinMax(glm::min(Min(), point), glm::max(Max(), point)); }

void Bounds::Encapsulate(const Bounds& other) {
    Encapsulate(other.Min());
    Encapsulate(other.Max());
}

bool Bounds::Contains(Vec3 p) const {
    Vec3 lo = Min(), hi = Max();
    return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& o) const {
    Vec3 a0 = Min(), a1 = Max(), b0 = o.Min(), b1 = o.Max();
    return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
}

float Clamp01(float t) { return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t); }

// a·(1 − t) + b·t rather than a + (b − a)·t: exactly b at t = 1, so a ramp's last step lands on its end value.
float Lerp(float a, float b, float t) {
    t = Clamp01(t);
    return a * (1.0f - t) + b * t;
}

Vec3 Lerp(Vec3 a, Vec3 b, float t) { return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t)}; }

Rgba Lerp(const Rgba& a, const Rgba& b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

float SmoothStep(float a, float b, float t) {
    t = Clamp01(t);
    float s = 3.0f * t * t - 2.0f * t * t * t;
    return b * s + a * (1.0f - s);
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Quat AngleAxis(float degrees, Vec3 axis) { return glm::angleAxis(degrees * Deg2Rad, glm::normalize(axis)); }

Quat Euler(Vec3 d) {
    Quat qx = glm::angleAxis(d.x * Deg2Rad, Vec3(1, 0, 0));
    Quat qy = glm::angleAxis(d.y * Deg2Rad, Vec3(0, 1, 0));
    Quat qz = glm::angleAxis(d.z * Deg2Rad, Vec3(0, 0, 1));
    return qy * qx * qz;
}

float Repeat360(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r < 0.0f) r += 360.0f;
    // fmod of a tiny negative number plus 360 rounds to 360 in float.
    if (r >= 360.0f) r = 0.0f;
    return r;
}

Vec3 EulerAngles(const Quat& q) {
    // glm matrices are column-major: m[col][row]; Rij below is row i, column j.
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    auto R = [&](int i, int j) { return m[j][i]; };
    float sx = std::clamp(-R(1, 2), -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(R(0, 2), R(2, 2));
        z = std::atan2(R(1, 0), R(1, 1));
    } else {
        // Gimbal lock: fold all of the turn into y.
        y = std::atan2(-R(2, 0), R(0, 0));
        z = 0.0f;
    }
    return {Repeat360(x * Rad2Deg), Repeat360(y * Rad2Deg), Repeat360(z * Rad2Deg)};
}

} // namespace sb
