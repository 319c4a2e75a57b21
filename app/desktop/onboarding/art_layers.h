#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

// The vector layers of the onboarding illustrations. Every layer is a complete SVG document on the
// 300 x 240 artboard; a looping layer is rebuilt from its clock value (0..1) on every tick.
namespace onboarding {

// A cubic easing curve through (0,0), (x1,y1), (x2,y2), (1,1).
struct Curve
{
    double x1, y1, x2, y2;
    double transform(double t) const;
};

inline constexpr Curve kSlideCurve{0.5, 0.0, 0.5, 1.0};
inline constexpr Curve kEaseInOut{0.42, 0.0, 0.58, 1.0};

// from + (to - from) * curve(u), u = (t - a) / (b - a) held within 0..1.
double _seg(const Curve &curve, double t, double a, double b, double from, double to);

// The brand mark `size` units wide with its top left corner at (x, y), taken from the icon asset.
QString _brandMark(double x, double y, double size);

// Wraps drawing commands into a layer document: view box "0 0 300 240", default fill none.
QByteArray artDocument(const QString &body);

struct ArtLayer
{
    int periodMs = 0; // 0: a static layer, built once
    std::function<QByteArray(double t)> build;
};

inline constexpr int kArtPageCount = 3;
inline constexpr double kArtAspect = 300.0 / 240.0;

// Bottom layer first; an unknown page has no layers.
std::vector<ArtLayer> artLayers(int page);

} // namespace onboarding
