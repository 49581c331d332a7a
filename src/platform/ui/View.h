#pragma once

#include "platform/layout/Layout.h"
#include "platform/ui/Touch.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include <memory>
#include <optional>

class QPainter;

namespace olvy {

class GestureRecognizer;
class Window;

// A rectangle of the canvas that draws itself and its subviews and receives touches.
// Geometry is in points: `frame` in the superview's coordinates, `bounds` in the view's own
// (its origin moves when a scroll view scrolls). The affine `transform` applies about the
// centre and is a paint-and-touch matter only: it never makes anything lay out again.
// Every view has one owner, its QObject parent: the view that shows it (or showed it last), or,
// for a view something else keeps (a screen's root view by its view controller, a bar item's
// own view by its item), that keeper, which a superview never takes over. The subview list
// only orders drawing and touches. Removing a view from its superview keeps it alive, owned by
// that former superview, so it can be shown again later. Teardown runs in one order: a dying
// view deletes the views it owns first (each with its layout item), lets go of the subviews
// kept elsewhere, then leaves its superview.
class View : public QObject {
    Q_OBJECT
public:
    explicit View(const QRectF& frame = {});
    ~View() override;

    // Tree
    View* superview() const { return m_superview; }
    const QList<View*>& subviews() const { return m_subviews; }
    void addSubview(View* view) { insertSubview(view, -1); }
    // An index outside the list appends.
    void insertSubview(View* view, int index);
    void removeFromSuperview();
    void bringSubviewToFront(View* view);
    // This view or the first descendant (depth first) with the tag.
    View* viewWithTag(int tag);
    bool isDescendantOf(const View* view) const;
    // The window showing this view's tree, if any. Kept by every view (set whenever it or an
    // ancestor moves), because each repaint request asks for it.
    Window* window() const { return m_window; }

    // Geometry
    QRectF frame() const { return m_frame; }
    void setFrame(const QRectF& frame);
    QRectF bounds() const { return QRectF(m_boundsOrigin, m_frame.size()); }
    QPointF center() const { return m_frame.center(); }
    // Moves the frame, keeping its size: nothing lays out.
    void setCenter(const QPointF& center);
    // Affine: the projective terms of a QTransform given here are not kept.
    QTransform transform() const { return m_transform; }
    void setTransform(const QTransform& transform);
    // The same transform for each of `views`.
    template <typename Views>
    static void setTransformOfEach(const Views& views, const QTransform& transform)
    {
        for (View* view : views)
            view->setTransform(transform);
    }

    // Mapping between this view and `other` (nullptr: the window's canvas).
    QPointF convertPointToView(const QPointF& point, const View* other) const;
    QPointF convertPointFromView(const QPointF& point, const View* other) const;
    QRectF convertRectToView(const QRectF& rect, const View* other) const;
    QRectF convertRectFromView(const QRectF& rect, const View* other) const;
    // Own coordinates to the canvas, with the model (not the animated) geometry.
    QTransform transformToWindow() const;

    // Appearance
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);
    qreal alpha() const { return m_alpha; }
    void setAlpha(qreal alpha);
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);
    // While a finger is down on a tile, button or cell it shows a soft darkening over itself
    // and its subviews (set by controls, cells and tap recognisers).
    bool isPressed() const { return m_pressed; }
    void setPressed(bool pressed);
    qreal borderWidth() const { return m_borderWidth; }
    void setBorderWidth(qreal width);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& color);
    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius);
    bool clipsToBounds() const { return m_clipsToBounds; }
    void setClipsToBounds(bool clips);
    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled) { m_userInteractionEnabled = enabled; }

    // Drawing: asks the window to repaint the part of the canvas the view covers, before and
    // after the change (one repaint per turn of the event loop, however many views ask);
    // nothing is laid out for it. Every setter here asks for it itself.
    void setNeedsDisplay();
    // Keeps the view and its subviews, as the window paints them, in a picture at the device's
    // scale, shown again while nothing in them changes (a card, a tile, a screen sliding in).
    // Any change inside makes the picture again; moving the view as a whole does not.
    void setCachesRendering(bool caches);
    // Paints the view and its subviews, with the current (animated) geometry, into `painter`,
    // whose coordinates are this view's superview's.
    void render(QPainter& painter) const;
    // Paints only this view's own content and subviews into `painter`, in bounds coordinates.
    void renderContent(QPainter& painter) const;

    // Constraints. A view named in a constraint is placed by the constraint engine from then
    // on; any other view keeps the frame it is given (and stands fixed for the rules of the
    // views inside it). `views` names the views of the format; "|" is their superview.
    using ViewMap = QHash<QString, View*>;
    QList<LayoutConstraintId> addConstraintsWithVisualFormat(const QString& format, VisualFormatOptions options,
        const VisualFormatMetrics& metrics, const ViewMap& views);
    // first.attribute (relation) multiplier x second.attribute + constant; `second` may be nullptr.
    LayoutConstraintId addConstraint(View* first, LayoutAttribute firstAttribute, LayoutRelation relation,
        View* second, LayoutAttribute secondAttribute, double multiplier = 1, double constant = 0,
        double priority = LayoutPriority::Required);
    void removeConstraints(const QList<LayoutConstraintId>& ids);
    void setConstraintConstant(LayoutConstraintId id, double constant);
    // false: the view is placed by constraints even before any names it.
    void setTranslatesAutoresizingMaskIntoConstraints(bool translates);
    bool isPlacedByConstraints() const { return m_placedByConstraints; }
    LayoutItem* layoutItem() const { return m_item; }
    // The one engine of the main thread's views.
    static LayoutEngine& layoutEngine();

    // Layout: marks the view for the next layout pass, which runs once before painting,
    // hit testing or reading the view tree: the constraint engine solves, then every view
    // marked lays out its subviews. It asks for a repaint too.
    void setNeedsLayout();
    bool needsLayout() const { return m_needsLayout; }
    void layoutIfNeeded();
    // The natural size of the content, or -1 in a dimension without one.
    virtual QSizeF intrinsicContentSize() const { return QSizeF(-1, -1); }
    // Tells the layout that the intrinsic size changed.
    void invalidateIntrinsicContentSize();

    // Touches
    // The deepest visible, touchable view under `point` (this view's coordinates), or nullptr.
    virtual View* hitTest(const QPointF& point);
    virtual bool pointInside(const QPointF& point) const;
    // Raw touch handlers; the default hands the touch on to the superview.
    virtual void touchesBegan(const Touch& touch);
    virtual void touchesMoved(const Touch& touch);
    virtual void touchesEnded(const Touch& touch);
    virtual void touchesCancelled(const Touch& touch);
    // The view owns a recogniser that has no other owner.
    void addGestureRecognizer(GestureRecognizer* recognizer);
    void removeGestureRecognizer(GestureRecognizer* recognizer);
    QList<GestureRecognizer*> gestureRecognizers() const;

    // What the automation tree reports besides class, tag, frame and hidden.
    virtual QString automationText() const { return {}; }
    virtual QString automationImageName() const { return {}; }
    // Where the view's own text lies when laid out whole, in the view's coordinates (null without
    // text), so that a check can find text that does not fit its view or lies over another.
    virtual QRectF automationTextRect() const { return {}; }

    // Animation support: the geometry being shown while an animation runs.
    enum class AnimatableProperty { Frame, Transform, Alpha, BoundsOrigin };

protected:
    // Lays out the subviews; the default does nothing beyond the constraint engine's pass.
    virtual void layoutSubviews();
    // Draws the view's own content in its bounds (after background, before subviews).
    virtual void draw(QPainter& painter) const;
    // Draws above the subviews (the border is drawn here).
    virtual void drawOverlay(QPainter& painter) const;
    // Where draw() may paint, in bounds coordinates: the bounds, more for content that spills
    // over them (a picture filling past its view, a line of text too long), or less for content
    // that leaves part of them clear (a picture with a transparent margin). The background,
    // border and pressed shade cover the view's shape besides, when it has them.
    virtual QRectF drawnRect() const { return bounds(); }
    void setBoundsOrigin(const QPointF& origin);
    QPointF boundsOrigin() const { return m_boundsOrigin; }
    virtual void didMoveToWindow() {}
    virtual void didChangeFrameSize() {}
    // Where the subviews' layout items hang: the view's own item, or a scroll view's content.
    virtual LayoutItem* contentLayoutItem() const { return m_item; }
    // Gives the engine the view's content: intrinsic size (and, for wrapping text, height for
    // width and baseline). Runs in the layout pass for views whose content changed.
    virtual void updateLayoutItem(LayoutItem* item) const;
    // After the engine placed the subviews (a scroll view reads its content size here).
    virtual void didSolveLayout() {}

private:
    friend class Animator;
    friend class Window;

    QTransform transformToSuperview(bool presentation) const;
    // Painting as the window paints: `toCanvas` maps the superview's coordinates to the canvas,
    // and the view notes what it covers there (nullptr: a picture made elsewhere, noted nowhere).
    void renderTree(QPainter& painter, const QTransform* toCanvas) const;
    void renderContentTree(QPainter& painter, const QTransform* toCanvas) const;
    // The canvas rectangle that the view and its subviews cover as they are shown now (with
    // the animated geometry), given the superview's map to the canvas.
    QRectF coveredRect(const QTransform& superviewToCanvas) const;
    // What the view covers, given its own map to the canvas and what its subviews cover.
    QRectF coveredRect(const QTransform& toCanvas, const QRectF& subviewsCovered) const;
    // What the view paints itself, in its own coordinates: its drawing, and its shape when
    // it fills, borders or shades it.
    QRectF ownPaintedRect() const;
    QTransform presentationToCanvas() const;
    // The bounds as shown now (with the animated geometry).
    QRectF shownBounds() const;
    // Shows the picture of the view (made first when missing or stale); false when the view
    // cannot be shown from one here and is to be painted directly.
    bool renderCached(QPainter& painter, const QTransform& toCanvas) const;
    // What the picture holds, in the view's own coordinates.
    QRectF cachedArea() const;
    // A change of the view's content, and a change of where or how it is shown (its frame's
    // place, transform, alpha, hidden): both repaint it, only the first makes its picture again.
    void placementChanged();
    void noteChange();
    static void dropRenderCaches(View* from);
    QTransform transformFromWindow() const { return transformToWindow().inverted(); }
    void setPresentation(AnimatableProperty property, const QVariant& value);
    void clearPresentation(AnimatableProperty property);
    void notifyMovedToWindow();
    void announceMovedToWindow();
    void setHostWindow(Window* window);
    void cacheWindow(Window* window);
    // Layout pass pieces.
    void runLayoutPass();
    LayoutSize rootLayoutSize() const;
    void refreshLayoutItems();
    void applySolvedFrames();
    void layoutMarkedViews();
    void placeByConstraints();
    void pinFrame();
    void unpinFrame();
    void updateFramePins();

    View* m_superview = nullptr;
    QList<View*> m_subviews;
    QList<QPointer<GestureRecognizer>> m_recognizers;
    Window* m_hostWindow = nullptr; // set on the root view of a window
    Window* m_window = nullptr;     // the host of the root of this view's tree

    QRectF m_frame;
    QPointF m_boundsOrigin;
    QTransform m_transform;
    int m_tag = 0;
    QColor m_backgroundColor = Qt::transparent;
    qreal m_alpha = 1;
    bool m_hidden = false;
    bool m_pressed = false;
    qreal m_borderWidth = 0;
    QColor m_borderColor = Qt::black;
    qreal m_cornerRadius = 0;
    bool m_clipsToBounds = false;
    bool m_userInteractionEnabled = true;
    bool m_needsLayout = true;
    bool m_hasDirtyDescendant = true;
    bool m_contentChanged = true;
    LayoutItem* m_item = nullptr;
    bool m_placedByConstraints = false;
    // The rules that hold a frame-placed view where its frame says, once a rule refers to it;
    // made again whenever the view gets a new superview.
    bool m_pinsFrame = false;
    QList<LayoutConstraintId> m_framePins;

    // The canvas rectangle the view and its subviews covered when the window last painted them:
    // what a change must repaint besides where the view now lies.
    mutable QRectF m_paintedRect;
    struct RenderCache;
    std::unique_ptr<RenderCache> m_renderCache;
    // Waiting in the window's list of changed views; set while the destructor runs, so the
    // subviews it deletes leave the repaint to it.
    bool m_markedChanged = false;
    bool m_dying = false;

    std::optional<QRectF> m_presentationFrame;
    std::optional<QTransform> m_presentationTransform;
    std::optional<qreal> m_presentationAlpha;
    std::optional<QPointF> m_presentationBoundsOrigin;
};

} // namespace olvy
