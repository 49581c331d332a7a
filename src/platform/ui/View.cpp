#include "platform/ui/View.h"

#include "platform/ui/Animator.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/RowRuns.h"
#include "platform/ui/Window.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <deque>

namespace olvy {

QPointF Touch::locationInView(const View* view) const
{
    return view ? view->convertPointFromView(windowLocation, nullptr) : windowLocation;
}

QPointF Touch::previousLocationInView(const View* view) const
{
    return view ? view->convertPointFromView(previousWindowLocation, nullptr) : previousWindowLocation;
}

namespace {
// Whether something other than a view owns `view` (a view controller its root view, a bar
// item its own view): showing the view never takes it from that keeper.
bool hasKeeper(const View* view)
{
    return view->parent() && !qobject_cast<const View*>(view->parent());
}

// What every setter of an animatable property does before it changes the model value: inside
// an animation block the change is recorded; outside one it wins at once over an animation of
// the property still running (`shown` is set while one is).
template <typename Value>
void willChange(View* view, View::AnimatableProperty property, const std::optional<Value>& shown,
    const Value& from, const Value& to)
{
    if (Animator::isRecording())
        Animator::shared().record(view, property, QVariant::fromValue(from), QVariant::fromValue(to));
    else if (shown)
        Animator::shared().removeAnimation(view, property);
}
} // namespace

LayoutEngine& View::layoutEngine()
{
    // Never destroyed: views may outlive static destruction order.
    static LayoutEngine* engine = new LayoutEngine;
    return *engine;
}

View::View(const QRectF& frame)
    : m_frame(frame)
    , m_item(layoutEngine().createItem(nullptr))
{
}

namespace {

// The pixels of kept pictures let go, for the next picture of the same size: a new picture's
// memory is faulted in page by page as it is first filled, and a large one is unmapped again
// when let go, which for a screen of cards (every card the same size) cost more than painting
// them. Holds at most 48 MB, the least recently given dropped first.
class SparePictures {
public:
    static QImage take(const QSize& size)
    {
        std::deque<QImage>& spare = pictures();
        for (auto it = spare.begin(); it != spare.end(); ++it) {
            if (it->size() == size) {
                QImage found = std::move(*it);
                spare.erase(it);
                return found;
            }
        }
        return QImage(size, QImage::Format_ARGB32_Premultiplied);
    }
    // Pixels no one else shares.
    static void give(QImage&& image)
    {
        if (image.isNull() || !image.isDetached())
            return;
        std::deque<QImage>& spare = pictures();
        spare.push_front(std::move(image));
        qint64 bytes = 0;
        for (auto it = spare.begin(); it != spare.end(); ++it) {
            bytes += it->sizeInBytes();
            if (bytes > kMostBytes) {
                spare.erase(it, spare.end());
                break;
            }
        }
    }

private:
    static constexpr qint64 kMostBytes = 48 << 20;
    // Kept pictures are made and let go on the main thread only. Never destroyed: views
    // destroyed at exit still give theirs.
    static std::deque<QImage>& pictures()
    {
        static auto* spare = new std::deque<QImage>;
        return *spare;
    }
};

} // namespace

struct View::RenderCache {
    ~RenderCache() { SparePictures::give(std::move(image)); }

    // The view and its subviews at `scale` device pixels per point, `area` (own coordinates)
    // starting `phase` pixels into the picture's first pixel.
    QImage image;
    QRectF area;
    qreal scale = 0;
    QPointF phase;
    // Where `area`'s corner was last shown, in device pixels.
    QPointF shownAt;
    bool valid = false;
};

View::~View()
{
    m_dying = true;
    if (m_window && !(m_superview && m_superview->m_dying))
        m_window->invalidate(m_paintedRect);
    const QList<View*> subviews = m_subviews;
    for (View* subview : subviews) {
        if (subview->parent() == this)
            delete subview;
        else
            subview->removeFromSuperview();
    }
    // Views shown here before and removed since.
    qDeleteAll(findChildren<View*>(Qt::FindDirectChildrenOnly));
    Q_ASSERT(m_subviews.isEmpty());
    if (m_superview)
        m_superview->m_subviews.removeOne(this);
    layoutEngine().destroyItem(m_item);
}

void View::insertSubview(View* view, int index)
{
    if (!view || view == this)
        return;
    if (view->m_superview) {
        if (view->m_window)
            view->m_window->invalidate(view->m_paintedRect);
        view->m_superview->m_subviews.removeOne(view);
        // Rules to the old superview go, as when a view is removed.
        layoutEngine().removeFromSuperview(view->m_item);
        view->unpinFrame();
    }
    layoutEngine().setSuperview(view->m_item, contentLayoutItem());
    if (!hasKeeper(view))
        view->setParent(this);
    view->m_superview = this;
    if (index < 0 || index > m_subviews.size())
        m_subviews.append(view);
    else
        m_subviews.insert(index, view);
    if (view->m_pinsFrame)
        view->pinFrame();
    view->notifyMovedToWindow();
    setNeedsLayout();
    view->setNeedsLayout();
}

void View::removeFromSuperview()
{
    if (!m_superview)
        return;
    View* former = m_superview;
    if (m_window)
        m_window->invalidate(m_paintedRect);
    former->m_subviews.removeOne(this);
    m_superview = nullptr;
    layoutEngine().removeFromSuperview(m_item);
    unpinFrame();
    former->setNeedsLayout();
    notifyMovedToWindow();
}

void View::notifyMovedToWindow()
{
    // The whole tree knows its new window before any of it is told.
    cacheWindow(m_superview ? m_superview->m_window : m_hostWindow);
    announceMovedToWindow();
}

void View::announceMovedToWindow()
{
    didMoveToWindow();
    for (View* subview : std::as_const(m_subviews))
        subview->announceMovedToWindow();
}

void View::setHostWindow(Window* window)
{
    m_hostWindow = window;
    cacheWindow(window);
}

void View::cacheWindow(Window* window)
{
    if (window != m_window)
        m_markedChanged = false;
    m_window = window;
    for (View* subview : std::as_const(m_subviews))
        subview->cacheWindow(window);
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

void View::setFrame(const QRectF& frame)
{
    if (frame == m_frame)
        return;
    const QRectF old = m_frame;
    willChange(this, AnimatableProperty::Frame, m_presentationFrame, old, frame);
    m_frame = frame;
    updateFramePins();
    if (old.size() != frame.size()) {
        setNeedsLayout();
        didChangeFrameSize();
    }
    placementChanged();
}

void View::setCenter(const QPointF& center)
{
    // As setFrame with the frame's centre moved, except that the size is known to stay.
    const QPointF origin(center.x() - m_frame.width() / 2, center.y() - m_frame.height() / 2);
    if (origin == m_frame.topLeft())
        return;
    willChange(this, AnimatableProperty::Frame, m_presentationFrame, m_frame, QRectF(origin, m_frame.size()));
    m_frame.moveTopLeft(origin);
    updateFramePins();
    placementChanged();
}

void View::setTransform(const QTransform& transform)
{
    // A view's transform is affine: projective terms are dropped.
    const QTransform affine(transform.m11(), transform.m12(), transform.m21(), transform.m22(), transform.dx(), transform.dy());
    if (affine == m_transform)
        return;
    willChange(this, AnimatableProperty::Transform, m_presentationTransform, m_transform, affine);
    m_transform = affine;
    placementChanged();
}

void View::setBoundsOrigin(const QPointF& origin)
{
    if (origin == m_boundsOrigin)
        return;
    willChange(this, AnimatableProperty::BoundsOrigin, m_presentationBoundsOrigin, m_boundsOrigin, origin);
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
    willChange(this, AnimatableProperty::Alpha, m_presentationAlpha, m_alpha, alpha);
    m_alpha = alpha;
    placementChanged();
}

void View::setHidden(bool hidden)
{
    if (hidden == m_hidden)
        return;
    m_hidden = hidden;
    placementChanged();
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
    const QTransform transform = presentation && m_presentationTransform ? *m_presentationTransform : m_transform;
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
    dropRenderCaches(this);
    noteChange();
}

void View::placementChanged()
{
    // The view's own picture still holds; the pictures of the views showing it do not.
    dropRenderCaches(m_superview);
    noteChange();
}

void View::dropRenderCaches(View* from)
{
    for (View* view = from; view; view = view->m_superview) {
        if (view->m_renderCache)
            view->m_renderCache->valid = false;
    }
}

void View::noteChange()
{
    if (m_window && !m_markedChanged) {
        m_markedChanged = true;
        m_window->viewChanged(this);
    }
}

void View::setCachesRendering(bool caches)
{
    if (caches == bool(m_renderCache))
        return;
    m_renderCache.reset(caches ? new RenderCache : nullptr);
    noteChange();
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
    m_contentChanged = true;
    if (m_superview)
        m_superview->setNeedsLayout();
    setNeedsLayout();
}

void View::updateLayoutItem(LayoutItem* item) const
{
    const QSizeF size = intrinsicContentSize();
    item->setIntrinsicSize({size.width() < 0 ? kNoIntrinsicMetric : size.width(),
        size.height() < 0 ? kNoIntrinsicMetric : size.height()});
}

void View::pinFrame()
{
    if (m_placedByConstraints)
        return;
    // A view without superview yet (a tile being built) is pinned once it is added to one.
    m_pinsFrame = true;
    if (!m_superview || !m_framePins.isEmpty())
        return;
    LayoutEngine& engine = layoutEngine();
    LayoutItem* outer = m_superview->contentLayoutItem();
    using A = LayoutAttribute;
    using R = LayoutRelation;
    m_framePins = {
        engine.addConstraint(LayoutConstraint::make(m_item, A::Left, R::Equal, outer, A::Left, 1, m_frame.x())),
        engine.addConstraint(LayoutConstraint::make(m_item, A::Top, R::Equal, outer, A::Top, 1, m_frame.y())),
        engine.addConstraint(LayoutConstraint::make(m_item, A::Width, R::Equal, m_frame.width())),
        engine.addConstraint(LayoutConstraint::make(m_item, A::Height, R::Equal, m_frame.height())),
    };
}

void View::unpinFrame()
{
    // The size pins name no superview, so leaving one does not take them along: left behind,
    // they would fight the pins made on the next superview with the size of an earlier frame.
    layoutEngine().removeConstraints(m_framePins);
    m_framePins.clear();
}

void View::updateFramePins()
{
    if (m_framePins.size() != 4)
        return;
    LayoutEngine& engine = layoutEngine();
    engine.setConstant(m_framePins[0], m_frame.x());
    engine.setConstant(m_framePins[1], m_frame.y());
    engine.setConstant(m_framePins[2], m_frame.width());
    engine.setConstant(m_framePins[3], m_frame.height());
    if (m_superview)
        m_superview->setNeedsLayout();
}

void View::placeByConstraints()
{
    if (m_placedByConstraints)
        return;
    m_placedByConstraints = true;
    m_pinsFrame = false;
    unpinFrame();
    m_contentChanged = true;
    setNeedsLayout();
}

void View::setTranslatesAutoresizingMaskIntoConstraints(bool translates)
{
    if (!translates)
        placeByConstraints();
}

QList<LayoutConstraintId> View::addConstraintsWithVisualFormat(const QString& format, VisualFormatOptions options,
    const VisualFormatMetrics& metrics, const ViewMap& views)
{
    VisualFormatViews items;
    for (auto it = views.cbegin(); it != views.cend(); ++it) {
        View* view = it.value();
        if (!view)
            continue;
        if (view->m_item->name().isEmpty())
            view->m_item->setName(it.key());
        items.insert(it.key(), view->m_item);
    }
    for (View* view : views) {
        if (!view)
            continue;
        // A view of the format that is the superview of another ("|" in its own format) keeps its frame.
        if (view != this)
            view->placeByConstraints();
        if (view->m_superview)
            view->m_superview->pinFrame();
    }
    const LayoutEngine::VisualFormatAdded added = layoutEngine().addConstraintsWithVisualFormat(format, options, metrics, items);
    setNeedsLayout();
    return added.constraints;
}

LayoutConstraintId View::addConstraint(View* first, LayoutAttribute firstAttribute, LayoutRelation relation,
    View* second, LayoutAttribute secondAttribute, double multiplier, double constant, double priority)
{
    if (!first)
        return 0;
    first->placeByConstraints();
    if (second) {
        // An ancestor, or a view placed by its frame, stands fixed where its frame says.
        if (first->isDescendantOf(second) || !second->m_placedByConstraints)
            second->pinFrame();
    }
    if (first->m_superview)
        first->m_superview->pinFrame();
    const LayoutConstraintId id = layoutEngine().addConstraint(LayoutConstraint::make(first->m_item, firstAttribute,
        relation, second ? second->m_item : nullptr, second ? secondAttribute : LayoutAttribute::NotAnAttribute,
        multiplier, constant, priority));
    setNeedsLayout();
    return id;
}

void View::removeConstraints(const QList<LayoutConstraintId>& ids)
{
    layoutEngine().removeConstraints(ids);
    setNeedsLayout();
}

void View::setConstraintConstant(LayoutConstraintId id, double constant)
{
    layoutEngine().setConstant(id, constant);
    setNeedsLayout();
}

void View::layoutIfNeeded()
{
    View* root = this;
    while (root->m_superview)
        root = root->m_superview;
    root->runLayoutPass();
}

void View::runLayoutPass()
{
    // Solving may size views whose layoutSubviews moves others, which may need solving again:
    // a few rounds settle every screen the system has.
    for (int round = 0; round < 4; ++round) {
        refreshLayoutItems();
        if (layoutEngine().needsLayout(m_item, rootLayoutSize())) {
            layoutEngine().layout(m_item, rootLayoutSize());
            applySolvedFrames();
        }
        layoutMarkedViews();
        if (!layoutEngine().needsLayout(m_item, rootLayoutSize()) && !m_hasDirtyDescendant && !m_needsLayout)
            break;
    }
}

LayoutSize View::rootLayoutSize() const
{
    return {m_frame.width(), m_frame.height()};
}

void View::refreshLayoutItems()
{
    if (m_contentChanged) {
        m_contentChanged = false;
        updateLayoutItem(m_item);
        }
    for (View* subview : std::as_const(m_subviews)) {
        if (subview->m_hasDirtyDescendant || subview->m_needsLayout || subview->m_contentChanged)
            subview->refreshLayoutItems();
    }
}

void View::applySolvedFrames()
{
    if (m_placedByConstraints && m_superview) {
        const LayoutRect rect = m_item->frame();
        setFrame(QRectF(rect.x, rect.y, rect.width, rect.height));
    }
    for (View* subview : std::as_const(m_subviews))
        subview->applySolvedFrames();
    didSolveLayout();
}

void View::layoutMarkedViews()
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
            subview->layoutMarkedViews();
    }
}

namespace {
// The pressed state's darkening: black at 18 %, soft enough to keep the picture readable.
const QColor kPressedShade(0, 0, 0, 46);

// A border's side: a tall strip is filled on this thread (see paintInRowRuns).
void fillStrip(QPainter& painter, const QRectF& strip, const QColor& colour)
{
    paintInRowRuns(painter, strip, [&] { painter.fillRect(strip, colour); });
}
} // namespace

void View::layoutSubviews() {}

void View::draw(QPainter&) const {}

void View::drawOverlay(QPainter& painter) const
{
    if (m_borderWidth <= 0 || !m_borderColor.isValid() || m_borderColor.alpha() == 0)
        return;
    // The border lies inside the bounds, as wide as asked.
    if (m_cornerRadius > 0) {
        const qreal half = m_borderWidth / 2;
        const QRectF rect = bounds().adjusted(half, half, -half, -half);
        painter.setPen(QPen(m_borderColor, m_borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(rect, m_cornerRadius, m_cornerRadius);
        return;
    }
    // A square border is four filled strips: rectangles skip the rasteriser a stroke goes
    // through (and an opaque one on whole pixels is a straight fill of the rows).
    const QRectF outer = bounds();
    const qreal width = qMin(m_borderWidth, qMin(outer.width(), outer.height()) / 2);
    const qreal side = outer.height() - 2 * width;
    painter.fillRect(QRectF(outer.left(), outer.top(), outer.width(), width), m_borderColor);
    painter.fillRect(QRectF(outer.left(), outer.bottom() - width, outer.width(), width), m_borderColor);
    if (side > 0) {
        fillStrip(painter, QRectF(outer.left(), outer.top() + width, width, side), m_borderColor);
        fillStrip(painter, QRectF(outer.right() - width, outer.top() + width, width, side), m_borderColor);
    }
}

void View::render(QPainter& painter) const
{
    renderTree(painter, nullptr);
}

void View::renderContent(QPainter& painter) const
{
    renderContentTree(painter, nullptr);
}

void View::renderTree(QPainter& painter, const QTransform* toCanvas) const
{
    const qreal alpha = m_presentationAlpha ? *m_presentationAlpha : m_alpha;
    if (m_hidden || alpha <= 0) {
        if (toCanvas)
            m_paintedRect = QRectF();
        return;
    }
    const QTransform own = transformToSuperview(true);
    painter.save();
    painter.setTransform(own, true);
    painter.setOpacity(painter.opacity() * alpha);
    if (toCanvas) {
        const QTransform ownToCanvas = own * *toCanvas;
        if (!m_renderCache || !renderCached(painter, ownToCanvas))
            renderContentTree(painter, &ownToCanvas);
    } else {
        renderContentTree(painter, nullptr);
    }
    painter.restore();
}

QRectF View::cachedArea() const
{
    if (m_clipsToBounds)
        return shownBounds();
    QRectF area = ownPaintedRect();
    const QTransform own;
    for (const View* subview : m_subviews)
        area |= subview->coveredRect(own);
    return area;
}

bool View::renderCached(QPainter& painter, const QTransform& toCanvas) const
{
    // A picture is blitted whole pixel for pixel, so only an upright view at one scale on both
    // axes, shown opaque, can use one: a half-shown picture would not blend as its parts do.
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxScale || device.m11() != device.m22() || device.m11() <= 0 || painter.opacity() < 1)
        return false;
    const qreal scale = device.m11();
    const QRectF area = cachedArea();
    const QPointF at = device.map(area.topLeft());
    const QPoint whole(qFloor(at.x()), qFloor(at.y()));
    const QPointF phase = at - QPointF(whole);
    const QSize pixels(qCeil(area.width() * scale + phase.x()), qCeil(area.height() * scale + phase.y()));
    // Larger than twice the 2x canvas: painted directly rather than held.
    constexpr qint64 kMostPixels = qint64(2048) * 1536 * 2;
    if (pixels.isEmpty() || qint64(pixels.width()) * pixels.height() > kMostPixels)
        return false;
    RenderCache& cache = *m_renderCache;
    // A view turned back upright inside a turning one (the wheel's ring pictures) is shown at
    // a scale a rounding away from the screen's, different at every step: that is one scale.
    const bool fits = cache.valid && qFuzzyCompare(cache.scale, scale) && cache.area == area;
    const bool moved = at != cache.shownAt;
    // The picture holds the view's pixels at one sub-pixel offset; while the view moves it is
    // shown at the nearest whole pixel, and made again for the offset where it comes to rest.
    constexpr qreal kSamePhase = 1.0 / 64;
    const bool samePhase = qAbs(phase.x() - cache.phase.x()) < kSamePhase && qAbs(phase.y() - cache.phase.y()) < kSamePhase;
    if (!fits || (!samePhase && !moved)) {
        if (cache.image.size() != pixels || !cache.image.isDetached()) {
            SparePictures::give(std::move(cache.image));
            cache.image = SparePictures::take(pixels);
        }
        cache.image.fill(Qt::transparent);
        QPainter layer(&cache.image);
        layer.setRenderHints(painter.renderHints());
        layer.translate(phase);
        layer.scale(scale, scale);
        layer.translate(-area.topLeft());
        renderContentTree(layer, &toCanvas);
        cache.valid = true;
        cache.scale = scale;
        cache.area = area;
        cache.phase = phase;
    } else if (!samePhase) {
        const_cast<View*>(this)->noteChange();
    }
    cache.shownAt = at;
    const qreal ratio = painter.device()->devicePixelRatio();
    painter.setTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    // Pixel for pixel: blended in as it is, never resampled.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(whole, cache.image);
    m_paintedRect = toCanvas.mapRect(area);
    return true;
}

void View::renderContentTree(QPainter& painter, const QTransform* toCanvas) const
{
    const QRectF rect = shownBounds();
    QPainterPath shape;
    if (m_cornerRadius > 0)
        shape.addRoundedRect(rect, m_cornerRadius, m_cornerRadius);
    else
        shape.addRect(rect);
    // A plain rectangle is filled as one: on whole pixels that is a straight fill of the rows.
    const auto fillShape = [&](const QColor& colour) {
        if (m_cornerRadius > 0)
            painter.fillPath(shape, colour);
        else
            painter.fillRect(rect, colour);
    };
    if (m_backgroundColor.isValid() && m_backgroundColor.alpha() > 0)
        fillShape(m_backgroundColor);
    painter.save();
    if (m_clipsToBounds)
        painter.setClipPath(shape, Qt::IntersectClip);
    draw(painter);
    QRectF subviewsCovered;
    for (const View* subview : m_subviews) {
        subview->renderTree(painter, toCanvas);
        if (toCanvas)
            subviewsCovered |= subview->m_paintedRect;
    }
    if (m_pressed)
        fillShape(kPressedShade);
    painter.restore();
    drawOverlay(painter);
    if (toCanvas)
        m_paintedRect = coveredRect(*toCanvas, subviewsCovered);
}

QRectF View::ownPaintedRect() const
{
    const bool fillsShape = (m_backgroundColor.isValid() && m_backgroundColor.alpha() > 0) || m_pressed
        || (m_borderWidth > 0 && m_borderColor.isValid() && m_borderColor.alpha() > 0);
    return fillsShape ? shownBounds() | drawnRect() : drawnRect();
}

QRectF View::coveredRect(const QTransform& toCanvas, const QRectF& subviewsCovered) const
{
    // A view that clips paints nothing beyond its shape but the overlay, which stays inside.
    if (m_clipsToBounds)
        return toCanvas.mapRect(shownBounds());
    const QRectF own = ownPaintedRect();
    return (own.isEmpty() ? QRectF() : toCanvas.mapRect(own)) | subviewsCovered;
}

QRectF View::coveredRect(const QTransform& superviewToCanvas) const
{
    const qreal alpha = m_presentationAlpha ? *m_presentationAlpha : m_alpha;
    if (m_hidden || alpha <= 0)
        return {};
    const QTransform toCanvas = transformToSuperview(true) * superviewToCanvas;
    QRectF subviewsCovered;
    if (!m_clipsToBounds) {
        for (const View* subview : m_subviews)
            subviewsCovered |= subview->coveredRect(toCanvas);
    }
    return coveredRect(toCanvas, subviewsCovered);
}

QRectF View::shownBounds() const
{
    const QPointF origin = m_presentationBoundsOrigin ? *m_presentationBoundsOrigin : m_boundsOrigin;
    return QRectF(origin, m_presentationFrame ? m_presentationFrame->size() : m_frame.size());
}

QTransform View::presentationToCanvas() const
{
    QTransform total;
    for (const View* view = this; view; view = view->m_superview)
        total = total * view->transformToSuperview(true);
    return total;
}

void View::setPressed(bool pressed)
{
    if (pressed == m_pressed)
        return;
    m_pressed = pressed;
    setNeedsDisplay();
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
    // The view keeps what it is given, so a tile's recogniser goes with the tile.
    if (!recognizer->parent())
        recognizer->setParent(this);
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
    // A scroll view's scrolling changes what it shows; the rest moves it as a whole.
    if (property == AnimatableProperty::BoundsOrigin)
        setNeedsDisplay();
    else
        placementChanged();
}

void View::clearPresentation(AnimatableProperty property)
{
    switch (property) {
    case AnimatableProperty::Frame: m_presentationFrame.reset(); break;
    case AnimatableProperty::Transform: m_presentationTransform.reset(); break;
    case AnimatableProperty::Alpha: m_presentationAlpha.reset(); break;
    case AnimatableProperty::BoundsOrigin: m_presentationBoundsOrigin.reset(); break;
    }
    // A scroll view's scrolling changes what it shows; the rest moves it as a whole.
    if (property == AnimatableProperty::BoundsOrigin)
        setNeedsDisplay();
    else
        placementChanged();
}

} // namespace olvy
