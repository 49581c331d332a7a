#include "platform/ui/View.h"

#include "platform/ui/Animator.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Window.h"

#include <QPainter>
#include <QPainterPath>

namespace olvy {

QPointF Touch::locationInView(const View* view) const
{
    return view ? view->convertPointFromView(windowLocation, nullptr) : windowLocation;
}

QPointF Touch::previousLocationInView(const View* view) const
{
    return view ? view->convertPointFromView(previousWindowLocation, nullptr) : previousWindowLocation;
}

View::View(const QRectF& frame)
    : m_frame(frame)
{
}

View::~View()
{
    // Subviews are QObject children and go with us; keep the superview's list true.
    if (m_superview)
        m_superview->m_subviews.removeOne(this);
    for (View* subview : std::as_const(m_subviews))
        subview->m_superview = nullptr;
}

void View::addSubview(View* view)
{
    attachSubview(view, -1);
}

void View::insertSubview(View* view, int index)
{
    attachSubview(view, index);
}

void View::attachSubview(View* view, int index)
{
    if (!view || view == this)
        return;
    if (view->m_superview)
        view->m_superview->m_subviews.removeOne(view);
    view->setParent(this);
    view->m_superview = this;
    if (index < 0 || index > m_subviews.size())
        m_subviews.append(view);
    else
        m_subviews.insert(index, view);
    view->notifyMovedToWindow();
    setNeedsLayout();
    view->setNeedsLayout();
}

void View::removeFromSuperview()
{
    if (!m_superview)
        return;
    View* former = m_superview;
    former->m_subviews.removeOne(this);
    m_superview = nullptr;
    former->setNeedsLayout();
    former->setNeedsDisplay();
    notifyMovedToWindow();
}

void View::notifyMovedToWindow()
{
    didMoveToWindow();
    for (View* subview : std::as_const(m_subviews))
        subview->notifyMovedToWindow();
}

void View::bringSubviewToFront(View* view)
{
    if (m_subviews.removeOne(view)) {
        m_subviews.append(view);
        setNeedsDisplay();
    }
}

View* View::viewWithTag(int tag)
{
    if (m_tag == tag)
        return this;
    for (View* subview : std::as_const(m_subviews)) {
        if (View* found = subview->viewWithTag(tag))
            return found;
    }
    return nullptr;
}

bool View::isDescendantOf(const View* view) const
{
    for (const View* current = this; current; current = current->m_superview) {
        if (current == view)
            return true;
    }
    return false;
}

Window* View::window() const
{
    const View* root = this;
    while (root->m_superview)
        root = root->m_superview;
    return root->m_hostWindow;
}

void View::setFrame(const QRectF& frame)
{
    if (frame == m_frame)
        return;
    const QRectF old = m_frame;
    Animator::shared().record(this, AnimatableProperty::Frame, old, frame);
    m_frame = frame;
    if (old.size() != frame.size()) {
        setNeedsLayout();
        didChangeFrameSize();
    }
    setNeedsDisplay();
}

void View::setCenter(const QPointF& center)
{
    QRectF frame = m_frame;
    frame.moveCenter(center);
    setFrame(frame);
}

void View::setTransform(const QTransform& transform)
{
    if (transform == m_transform)
        return;
    Animator::shared().record(this, AnimatableProperty::Transform, m_transform, transform);
    m_transform = transform;
    setNeedsDisplay();
}

void View::setBoundsOrigin(const QPointF& origin)
{
    if (origin == m_boundsOrigin)
        return;
    Animator::shared().record(this, AnimatableProperty::BoundsOrigin, m_boundsOrigin, origin);
    m_boundsOrigin = origin;
    setNeedsDisplay();
}

void View::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    setNeedsDisplay();
}

void View::setAlpha(qreal alpha)
{
    alpha = qBound<qreal>(0, alpha, 1);
    if (alpha == m_alpha)
        return;
    Animator::shared().record(this, AnimatableProperty::Alpha, m_alpha, alpha);
    m_alpha = alpha;
    setNeedsDisplay();
}

void View::setHidden(bool hidden)
{
    if (hidden == m_hidden)
        return;
    m_hidden = hidden;
    if (m_superview)
        m_superview->setNeedsLayout();
    setNeedsDisplay();
}

void View::setBorderWidth(qreal width)
{
    m_borderWidth = width;
    setNeedsDisplay();
}

void View::setBorderColor(const QColor& color)
{
    m_borderColor = color;
    setNeedsDisplay();
}

void View::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    setNeedsDisplay();
}

void View::setClipsToBounds(bool clips)
{
    m_clipsToBounds = clips;
    setNeedsDisplay();
}

QTransform View::transformToSuperview(bool presentation) const
{
    const QRectF frame = presentation && m_presentationFrame ? *m_presentationFrame : m_frame;
    const QPointF origin = presentation && m_presentationBoundsOrigin ? *m_presentationBoundsOrigin : m_boundsOrigin;
    const QTransform& transform = presentation && m_presentationTransform ? *m_presentationTransform : m_transform;
    const QPointF centre = frame.center();
    return QTransform::fromTranslate(-(origin.x() + frame.width() / 2), -(origin.y() + frame.height() / 2))
        * transform * QTransform::fromTranslate(centre.x(), centre.y());
}

QTransform View::transformToWindow() const
{
    QTransform total;
    for (const View* view = this; view; view = view->m_superview)
        total = total * view->transformToSuperview(false);
    return total;
}

QPointF View::convertPointToView(const QPointF& point, const View* other) const
{
    const QPointF inWindow = transformToWindow().map(point);
    return other ? other->transformFromWindow().map(inWindow) : inWindow;
}

QPointF View::convertPointFromView(const QPointF& point, const View* other) const
{
    const QPointF inWindow = other ? other->transformToWindow().map(point) : point;
    return transformFromWindow().map(inWindow);
}

QRectF View::convertRectToView(const QRectF& rect, const View* other) const
{
    QTransform total = transformToWindow();
    if (other)
        total = total * other->transformFromWindow();
    return total.mapRect(rect);
}

QRectF View::convertRectFromView(const QRectF& rect, const View* other) const
{
    QTransform total = other ? other->transformToWindow() : QTransform();
    total = total * transformFromWindow();
    return total.mapRect(rect);
}

void View::setNeedsDisplay()
{
    if (Window* host = window())
        host->scheduleRepaint();
}

void View::setNeedsLayout()
{
    m_needsLayout = true;
    // The pass walks down from the root, so every ancestor must be visited.
    for (View* ancestor = m_superview; ancestor && !ancestor->m_hasDirtyDescendant; ancestor = ancestor->m_superview)
        ancestor->m_hasDirtyDescendant = true;
    setNeedsDisplay();
}

void View::invalidateIntrinsicContentSize()
{
    if (m_superview)
        m_superview->setNeedsLayout();
    setNeedsLayout();
}

void View::layoutIfNeeded()
{
    if (m_needsLayout) {
        m_needsLayout = false;
        layoutSubviews();
    }
    if (m_hasDirtyDescendant) {
        m_hasDirtyDescendant = false;
        // Laying out a subview may resize its own subviews, so the list is copied.
        const QList<View*> subviews = m_subviews;
        for (View* subview : subviews)
            subview->layoutIfNeeded();
    }
}

void View::layoutSubviews() {}

void View::draw(QPainter&) const {}

void View::drawOverlay(QPainter& painter) const
{
    if (m_borderWidth <= 0 || !m_borderColor.isValid() || m_borderColor.alpha() == 0)
        return;
    // The border lies inside the bounds, as wide as asked.
    const qreal half = m_borderWidth / 2;
    const QRectF rect = bounds().adjusted(half, half, -half, -half);
    painter.setPen(QPen(m_borderColor, m_borderWidth));
    painter.setBrush(Qt::NoBrush);
    if (m_cornerRadius > 0)
        painter.drawRoundedRect(rect, m_cornerRadius, m_cornerRadius);
    else
        painter.drawRect(rect);
}

void View::render(QPainter& painter) const
{
    const qreal alpha = m_presentationAlpha ? *m_presentationAlpha : m_alpha;
    if (m_hidden || alpha <= 0)
        return;
    painter.save();
    painter.setTransform(transformToSuperview(true), true);
    painter.setOpacity(painter.opacity() * alpha);
    renderContent(painter);
    painter.restore();
}

void View::renderContent(QPainter& painter) const
{
    const QPointF origin = m_presentationBoundsOrigin ? *m_presentationBoundsOrigin : m_boundsOrigin;
    const QSizeF size = m_presentationFrame ? m_presentationFrame->size() : m_frame.size();
    const QRectF rect(origin, size);
    QPainterPath shape;
    if (m_cornerRadius > 0)
        shape.addRoundedRect(rect, m_cornerRadius, m_cornerRadius);
    else
        shape.addRect(rect);
    if (m_backgroundColor.isValid() && m_backgroundColor.alpha() > 0)
        painter.fillPath(shape, m_backgroundColor);
    painter.save();
    if (m_clipsToBounds)
        painter.setClipPath(shape, Qt::IntersectClip);
    draw(painter);
    for (const View* subview : m_subviews)
        subview->render(painter);
    painter.restore();
    drawOverlay(painter);
}

View* View::hitTest(const QPointF& point)
{
    if (m_hidden || m_alpha < 0.01 || !m_userInteractionEnabled)
        return nullptr;
    const bool inside = pointInside(point);
    if (!inside && m_clipsToBounds)
        return nullptr;
    for (auto it = m_subviews.crbegin(); it != m_subviews.crend(); ++it) {
        View* subview = *it;
        const QPointF inSubview = subview->transformToSuperview(false).inverted().map(point);
        if (View* hit = subview->hitTest(inSubview))
            return hit;
    }
    return inside ? this : nullptr;
}

bool View::pointInside(const QPointF& point) const
{
    return bounds().contains(point);
}

void View::touchesBegan(const Touch& touch)
{
    if (m_superview)
        m_superview->touchesBegan(touch);
}

void View::touchesMoved(const Touch& touch)
{
    if (m_superview)
        m_superview->touchesMoved(touch);
}

void View::touchesEnded(const Touch& touch)
{
    if (m_superview)
        m_superview->touchesEnded(touch);
}

void View::touchesCancelled(const Touch& touch)
{
    if (m_superview)
        m_superview->touchesCancelled(touch);
}

void View::addGestureRecognizer(GestureRecognizer* recognizer)
{
    if (!recognizer)
        return;
    recognizer->attach(this);
    m_recognizers.append(recognizer);
}

void View::removeGestureRecognizer(GestureRecognizer* recognizer)
{
    m_recognizers.removeAll(recognizer);
}

QList<GestureRecognizer*> View::gestureRecognizers() const
{
    QList<GestureRecognizer*> list;
    for (const QPointer<GestureRecognizer>& recognizer : m_recognizers) {
        if (recognizer)
            list.append(recognizer);
    }
    return list;
}

void View::setPresentation(AnimatableProperty property, const QVariant& value)
{
    switch (property) {
    case AnimatableProperty::Frame: m_presentationFrame = value.toRectF(); break;
    case AnimatableProperty::Transform: m_presentationTransform = value.value<QTransform>(); break;
    case AnimatableProperty::Alpha: m_presentationAlpha = value.toReal(); break;
    case AnimatableProperty::BoundsOrigin: m_presentationBoundsOrigin = value.toPointF(); break;
    }
    setNeedsDisplay();
}

void View::clearPresentation(AnimatableProperty property)
{
    switch (property) {
    case AnimatableProperty::Frame: m_presentationFrame.reset(); break;
    case AnimatableProperty::Transform: m_presentationTransform.reset(); break;
    case AnimatableProperty::Alpha: m_presentationAlpha.reset(); break;
    case AnimatableProperty::BoundsOrigin: m_presentationBoundsOrigin.reset(); break;
    }
    setNeedsDisplay();
}

} // namespace olvy
