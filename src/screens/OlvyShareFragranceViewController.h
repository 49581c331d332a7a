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

// The share popover's content: two choices, e-mail and print, one above the other, each a
// fingertip high (123 x 88 points; two rows of 38 would be too small to tap reliably).
class OlvyShareFragranceViewController : public TrackedViewController {
    Q_OBJECT
public:
    static constexpr qreal kWidth = 123;
    static constexpr qreal kHeight = 88;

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
