/*
 * Lets the base class handle the appearance first, then gives the tracker the screen name before
 * sending the screen view.
 */
#include "platform/ui/TrackedViewController.h"

#include "platform/analytics/Analytics.h"

namespace olvy {

void TrackedViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    if (m_screenName.isEmpty())
        return;
    if (Tracker* tracker = Analytics::sharedInstance().defaultTracker()) {
        tracker->setScreenName(m_screenName);
        tracker->sendScreenView();
    }
}

} // namespace olvy
