#pragma once

#include <QProxyStyle>

// How the window's frames are drawn: the caption sits on the border line, so the designed
// positions inside a frame lie below its top border; a frame without a caption draws no border
// at all, it only holds its controls together.
class FrameStyle : public QProxyStyle
{
    Q_OBJECT

public:
    FrameStyle();

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
};
