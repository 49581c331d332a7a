/*
 * Builds a scroll view that fills a root view and puts a content view of fixed width inside it.
 * The returned struct holds plain pointers to both.
 */
#include "screens/ScrollingContent.h"

#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

namespace olvy {

ScrollingContent ScrollingContent::addTo(View* root, const QString& scrollName)
{
    ScrollingContent content;
    content.scrollView = new ScrollView;
    content.scrollView->setObjectName(scrollName);
    content.scrollView->setAlwaysBounceVertical(true);
    root->addSubview(content.scrollView);
    const View::ViewMap scroll{{QStringLiteral("scroll"), content.scrollView}};
    root->addConstraintsWithVisualFormat(QStringLiteral("H:|-0-[scroll]-0-|"), {}, {}, scroll);
    root->addConstraintsWithVisualFormat(QStringLiteral("V:|-0-[scroll]-0-|"), {}, {}, scroll);

    content.contentView = new View;
    content.contentView->setObjectName(QStringLiteral("contentView"));
    // Layout here is by constraints alone; rules derived from the view's frame would compete with
    // those added below.
    content.contentView->setTranslatesAutoresizingMaskIntoConstraints(false);
    content.scrollView->addSubview(content.contentView);
    const View::ViewMap inside{{QStringLiteral("content"), content.contentView}};
    // The fixed width, pinned at both sides, sets the scrollable width to the canvas width.
    content.scrollView->addConstraintsWithVisualFormat(
        QStringLiteral("H:|-0-[content(%1)]-0-|").arg(Window::kCanvasWidth), {}, {}, inside);
    // Top and bottom are pinned without a height, so the content's own constraints must determine
    // it, and with it how far the view scrolls.
    content.scrollView->addConstraintsWithVisualFormat(QStringLiteral("V:|-0-[content]-0-|"), {}, {}, inside);
    return content;
}

} // namespace olvy
