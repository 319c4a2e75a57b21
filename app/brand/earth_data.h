#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>
#include <vector>

// The globe's data file: one JSON object whose values are arrays of numbers, kept as 32-bit
// floats. Four keys are drawn; every key is read and checked.
struct EarthData
{
    // x, y, z, kind, spare per particle; kind 1 is a bright (land) particle.
    static constexpr int kParticleStride = 5;
    // x1, y1, z1, x2, y2, z2 per line segment.
    static constexpr int kSegmentStride = 6;

    std::vector<float> particles;
    std::vector<float> coast;
    std::vector<float> borders;
    std::vector<float> mongolia;
    // Keys the globe does not draw, read and kept all the same.
    QHash<QString, std::vector<float>> other;

    int particleCount() const { return int(particles.size()) / kParticleStride; }
    static int segmentCount(const std::vector<float> &lines) { return int(lines.size()) / kSegmentStride; }
};

struct EarthDataResult
{
    std::shared_ptr<const EarthData> data; // null when the file was refused
    QString error;                         // English, for the debug log
};

// Reads the file's text. A file that is not an object of number arrays, or lacks one of the four
// drawn keys, or holds a number beyond float range, is refused whole: a half-read earth would draw
// a broken globe. Elements past the last whole record are ignored.
EarthDataResult parseEarthData(const QByteArray &json);

// The bundled data file, read once per process and shared by every globe.
inline constexpr auto kEarthDataResource = ":/assets/brand/earth.json";
EarthDataResult loadEarthData(const QString &path = QString::fromLatin1(kEarthDataResource));
std::shared_ptr<const EarthData> sharedEarthData();
