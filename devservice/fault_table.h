#pragma once

#include "http_types.h"

#include <QJsonObject>
#include <QList>

#include <optional>

// A misbehaviour injected for tests: the answer to one path delayed, replaced, broken or never
// given.
struct Fault
{
    QString path;
    QByteArray method;          // empty: any method
    int delayMs = 0;
    std::optional<int> status;  // replaces the real answer
    std::optional<QByteArray> body; // with `status`; a JSON error object when not given
    QByteArray contentType = "application/json";
    bool malformed = false;     // a JSON body cut short
    bool drop = false;          // close the connection without an answer
    int trickleMs = 0;          // the body in tricklePieces pieces, this long apart
    int times = 0;              // how many requests it applies to; 0: until cleared

    static constexpr int tricklePieces = 8;

    // Reads {"path", "method", "delay_ms", "status", "body", "content_type", "malformed", "drop",
    // "trickle_ms", "times"}; nothing when "path" is missing.
    static std::optional<Fault> fromJson(const QJsonObject &json);
    bool replacesAnswer() const { return status.has_value() || malformed; }
    DevResponse answer() const;
};

class FaultTable
{
public:
    void add(const Fault &fault) { m_faults.append(fault); }
    void clear() { m_faults.clear(); }
    // The first fault for this request, counted as used.
    std::optional<Fault> take(const QByteArray &method, const QString &path);

private:
    QList<Fault> m_faults;
};
