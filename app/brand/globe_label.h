#pragma once

#include <QImage>
#include <QString>

// The focus label's text as a picture: "Inter Tight" 12, weight 500, at most two lines within
// 164 wide, cut with "…". Drawn when the label changes, never per frame. Null for empty text.
QImage renderGlobeLabel(const QString &text, double devicePixelRatio);
