#pragma once

#include <QObject>
#include <QPointer>
#include <QSizeF>

namespace olvy {

class BarButtonItem;
class PopoverController;
class View;
class ViewController;

class PopoverControllerDelegate {
public:
    virtual ~PopoverControllerDelegate() = default;
    // The user closed the popover by touching outside it (not called for dismissPopoverAnimated).
    virtual void popoverControllerDidDismissPopover(PopoverController* popover) = 0;
};

// A small screen in a bubble pointing at a bar item. A touch anywhere outside the bubble
// closes it (the touch does nothing else) and tells the delegate once.
class PopoverController : public QObject {
    Q_OBJECT
public:
    // Takes ownership of the content.
    explicit PopoverController(ViewController* content);
    ~PopoverController() override;

    ViewController* contentViewController() const { return m_content; }
    QSizeF popoverContentSize() const { return m_contentSize; }
    void setPopoverContentSize(const QSizeF& size, bool animated = false);
    void setDelegate(PopoverControllerDelegate* delegate) { m_delegate = delegate; }

    void presentPopoverFromBarButtonItem(BarButtonItem* item, bool animated);
    // Shows the bubble pointing at `rect` (canvas points).
    void presentPopoverFromRect(const QRectF& rect, bool animated);
    void dismissPopoverAnimated(bool animated);
    bool isPopoverVisible() const { return m_backdrop != nullptr; }
    // The popovers being shown now, oldest first.
    static QList<PopoverController*> visiblePopovers();

    // Distance between the bubble and the canvas edges, and the arrow's size.
    static constexpr qreal kMargin = 10;
    static constexpr qreal kArrowHeight = 12;

private:
    void dismiss(bool animated, bool byUser);

    QPointer<ViewController> m_content;
    QSizeF m_contentSize = QSizeF(320, 480);
    PopoverControllerDelegate* m_delegate = nullptr;
    QPointer<View> m_backdrop;
};

} // namespace olvy
