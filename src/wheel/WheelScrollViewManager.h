#pragma once

#include "platform/ui/ImageView.h"
#include "wheel/WheelGeometry.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTransform>

namespace olvy {

class Timer;
class WheelScrollView;
class WheelScrollViewDelegate;

// The fragrance wheel: turned with one finger like a dial, it carries a ring of upright item
// pictures around the right half of the disc, coasts on after a fast release and tells its
// delegate the selected segment (0 to 13) whenever a gesture ends. It does not snap: the
// segment is wherever the accumulated rotation falls.
//
// A rotation step touches transforms only (one for the disc, one per item) and moves one item
// view per ring position crossed; nothing is laid out again.
class WheelScrollViewManager : public ImageView {
    Q_OBJECT
public:
    // The disc's picture, without names.
    static inline const QString kDiscPicture = QStringLiteral("fragrancewheel");

    explicit WheelScrollViewManager(const QRectF& frame = {}, WheelScrollViewDelegate* delegate = nullptr);
    ~WheelScrollViewManager() override;

    // Settings, set by the owner before loadView().
    QStringList itemsArray;      // item picture names, in ring order
    qint64 angle = 0;            // degrees over which the visible items are spread
    qint64 noOfVisibleItems = 0; // item positions in that arc
    qint64 itemSize = 0;         // item height (and width) in points
    bool isItemImageLandscape = false; // items 1.5 times as wide as high
    qint64 radiusOffset = 0;     // how far inside the disc's edge the items sit
    bool zoomEffect = false;     // enlarge the selectable item when at rest
    double zoomFactor = 0;       // carried; the zoom is fixed at kZoomScale
    qint64 bufferElements = 0;   // carried; only 0 is used
    // Not owned; outlives the control (the screen that owns it).
    WheelScrollViewDelegate* delegate = nullptr;

    static constexpr double kZoomScale = 2.5;
    static constexpr double kZoomSeconds = 0.25;
    static constexpr double kInertialInterval = 0.01;
    static constexpr double kInertialSpeed = 500; // points per second

    // Builds the disc from the settings and the picture "fragrancewheel".
    void loadView();

    void setBgImage(const Image& image);
    void setAvatarImage(const Image& image);
    void setFgImage(const Image& image);
    void setOverlayImage(const Image& image);

    // Prints `names` (segment by segment) on the disc; the same names again change nothing.
    void setLabels(const QStringList& names);
    const QStringList& labels() const { return m_labels; }

    // Turns the disc to `x` radians from the touch-down transform; items stay upright.
    void rotateWheelWithAngleDiff(float x);

    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;

    // State, read by the owner and tests.
    WheelScrollView* wheelScrollView() const { return m_wheelScrollView; }
    ImageView* wheelImageView() const { return m_wheelImageView; }
    float rotationTotal() const { return m_rotationTotal; }
    float currentValue() const { return m_currentValue; }
    int segment() const { return m_segment; }
    int selectableIndex() const { return m_selectableIndex; }
    qint64 itemChangeIndex() const { return m_itemChangeIndex; }
    qint64 itemIndexChangeDiff() const { return m_itemIndexChangeDiff; }
    bool isInertialEffectOn() const { return m_isInertialEffectOn; }
    bool isTapped() const { return m_isTapped; }
    const QList<QTransform>& initialTransformArray() const { return m_initialTransformArray; }

private:
    float fingerAngle(const Touch& touch) const;
    void recordItemTransforms();
    void zoom(bool enlarge);
    void startInertialEffect();
    void inertialEffectStep();
    void stopInertialTimer();
    // The end of every gesture: record, enlarge, report the segment.
    void inertialEffectEnded();
    void recycleTransforms(qint64 diff);

    ImageView* m_bgImage = nullptr;
    ImageView* m_avatarImage = nullptr;
    ImageView* m_fgImage = nullptr;
    ImageView* m_overlayImage = nullptr;
    WheelScrollView* m_wheelScrollView = nullptr;
    ImageView* m_wheelImageView = nullptr;
    Image m_unlabelledDisc;
    QStringList m_labels;

    QTransform m_initialTransform;
    QList<QTransform> m_initialTransformArray;
    float m_startAngle = 0;
    QPointF m_lastMovedPoint;
    double m_dragStartTime = 0;
    double m_dragTime = 0;
    float m_angleDiff = 0;
    double m_previousDegrees = 0; // the previous step's angle in degrees, as that step computed it
    float m_rotationTotal = 0;
    float m_currentValue = 0;
    int m_segment = 0;
    qint64 m_itemChangeIndex = 0;
    qint64 m_prevItemIndex = 0;
    qint64 m_itemIndexChangeDiff = 0;
    bool m_isInertialEffectOn = false;
    QPointer<Timer> m_inertialTimer;
    float m_inertialAngle = 0;
    float m_inertialMaxAngle = 0;
    bool m_isTapped = false;
    int m_selectableIndex = 0;
};

} // namespace olvy
