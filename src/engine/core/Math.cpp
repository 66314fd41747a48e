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
    // R = Ry · Rx · Rz, so R12 = −sin x, (R02, R22) = cos x · (sin y, cos y) and
    // (R10, R11) = cos x · (sin z, cos z). Near x = ±90° the last two pairs shrink
    // with cos x, so a float matrix leaves too few bits in them to read y and z
    // back: the entries are worked in double, straight from the quaternion, in
    // the homogeneous form (every entry scaled by |q|², which atan2 ignores).
    const double w = q.w, a = q.x, b = q.y, c = q.z;
    const double n = w * w + a * a + b * b + c * c;
    if (!(n > 0.0)) return Vec3(0.0f);
    const double r02 = 2 * (a * c + w * b), r22 = w * w - a * a - b * b + c * c;
    const double r10 = 2 * (a * b + w * c), r11 = w * w - a * a + b * b - c * c;
    const double r12 = 2 * (b * c - w * a);
    // x = asin(−R12), read as atan2 against cos x, which keeps its bits near the poles.
    const double cosX = std::hypot(r02, r22);
    const double x = std::atan2(-r12, cosX);
    double y, z;
    // Gimbal lock only where cos x is lost in rounding: y and z then turn about
    // the same axis, and all of the turn is folded into y with z = 0.
    if (cosX > 1e-12 * n) {
        y = std::atan2(r02, r22);
        z = std::atan2(r10, r11);
    } else {
        const double r20 = 2 * (a * c - w * b), r00 = w * w + a * a - b * b - c * c;
        y = std::atan2(-r20, r00);
        z = 0.0;
    }
    constexpr double kDegrees = 57.29577951308232;
    return {Repeat360(static_cast<float>(x * kDegrees)), Repeat360(static_cast<float>(y * kDegrees)),
            Repeat360(static_cast<float>(z * kDegrees))};
}

} // namespace sb
