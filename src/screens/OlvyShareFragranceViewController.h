#pragma once

#include "platform/ui/TrackedViewController.h"

namespace olvy {

class Button;

// What the share popover hands back to the screen that opened it.
class OlvyShareFragranceViewControllerDelegate {
public:
    virtual ~OlvyShareFragranceViewControllerDelegate() = default;
    virtual void emailFragrance() = 0;
    virtual void printFragrance() = 0;
};

// The share popover's content: two choices, e-mail and print, one above the other in 123 x 76
// points (the popover's fixed size: each choice 38 high, the whole width wide).
class OlvyShareFragranceViewController : public TrackedViewController {
    Q_OBJECT
public:
    static constexpr qreal kWidth = 123;
    static constexpr qreal kHeight = 76;

    OlvyShareFragranceViewControllerDelegate* delegate = nullptr;
    Button* emailButton = nullptr;
    Button* printButton = nullptr;

    void loadView() override;
    void viewDidAppear(bool animated) override;

    // The choices' actions: each asks the delegate.
    void emailFragrance(QObject* sender);
    void printFragrance(QObject* sender);
};

} // namespace olvy
