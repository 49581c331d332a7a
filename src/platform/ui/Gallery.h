#pragma once

#include <QString>

namespace olvy {

// A screen that shows every kind of view the platform offers, for checking a kiosk's display
// and touch screen and for looking at the platform's look: `olvy-finder --gallery`.
class Gallery {
public:
    static constexpr const char* kStoryboardName = "Gallery";
    // Registers the storyboard "Gallery" with its initial scene.
    static void registerStoryboard();
};

} // namespace olvy
