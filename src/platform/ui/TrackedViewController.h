#pragma once

#include "platform/ui/ViewController.h"

namespace olvy {

// A screen that reports a screen view under its screen name every time it has appeared, to
// the default tracker of the usage-analytics client (nothing is reported before one exists or
// while the name is empty). Subclasses that override viewDidAppear call this one.
class TrackedViewController : public ViewController {
    Q_OBJECT
public:
    QString screenName() const { return m_screenName; }
    void setScreenName(const QString& name) { m_screenName = name; }

    void viewDidAppear(bool animated) override;

private:
    QString m_screenName;
};

} // namespace olvy
