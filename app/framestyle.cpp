/*
 * Draws the window in the Windows style, except that a group box with no caption is drawn without
 * its frame sub-control, so only its contents show. Every other control passes straight to that
 * style.
 */
#include "framestyle.h"

#include <QStyleFactory>
#include <QStyleOptionGroupBox>

FrameStyle::FrameStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Windows")))
{
}

void FrameStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                    const QWidget *widget) const
{
    if (control == CC_GroupBox) {
        if (const auto *box = qstyleoption_cast<const QStyleOptionGroupBox *>(option); box && box->text.isEmpty()) {
            QStyleOptionGroupBox borderless(*box);
            borderless.subControls &= ~SC_GroupBoxFrame;
            QProxyStyle::drawComplexControl(control, &borderless, painter, widget);
            return;
        }
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}
