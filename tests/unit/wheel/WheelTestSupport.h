#pragma once

#include "wheel/WheelScrollViewDelegate.h"
#include "wheel/WheelScrollViewManager.h"

#include "platform/ui/Touch.h"

#include <QList>
#include <QPointF>

#include <cmath>
#include <memory>

namespace olvy::test {

// Remembers every report of the wheel.
class RecordingDelegate : public WheelScrollViewDelegate {
public:
    QList<int> reports;
    void itemSelected(int index) override { reports.append(index); }
};

// The wheel as the explore-families screen sets it up.
inline void configureAsOnTheWheelScreen(WheelScrollViewManager& wheel)
{
    wheel.itemsArray = {QStringLiteral("1.jpg"), QStringLiteral("2.jpg"), QStringLiteral("3.jpg"), QStringLiteral("4.jpg"),
        QStringLiteral("5.jpg"), QStringLiteral("6.jpg"), QStringLiteral("7.jpg"), QStringLiteral("1.jpg"),
        QStringLiteral("2.jpg"), QStringLiteral("3.jpg"), QStringLiteral("4.jpg"), QStringLiteral("5.jpg"),
        QStringLiteral("6.jpg")};
    wheel.angle = 180;
    wheel.noOfVisibleItems = 13;
    wheel.itemSize = 40;
    wheel.zoomEffect = true;
    wheel.zoomFactor = 0;
    wheel.radiusOffset = 35;
    wheel.isItemImageLandscape = true;
}

// The canvas point at `degrees` (clockwise on screen from the right) and `radius` from the
// centre of a wheel whose frame starts at `origin`.
inline QPointF pointAt(const WheelScrollViewManager& wheel, double degrees, double radius = 250)
{
    const QPointF centre = wheel.frame().topLeft() + QPointF(wheel.frame().width() / 2, wheel.frame().height() / 2);
    const double radians = degrees * M_PI / 180;
    return centre + QPointF(radius * std::cos(radians), radius * std::sin(radians));
}

inline Touch touchAt(Touch::Phase phase, QPointF point, double time, View* view, int tapCount)
{
    Touch touch;
    touch.phase = phase;
    touch.windowLocation = point;
    touch.previousWindowLocation = point;
    touch.timestamp = time;
    touch.view = view;
    touch.tapCount = tapCount;
    return touch;
}

} // namespace olvy::test
