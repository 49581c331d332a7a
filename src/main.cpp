#include "app/OlvyAppDelegate.h"
#include "platform/ui/Application.h"
#include "screens/OlvyIntroViewController.h"
#include "screens/OlvyStoryboard.h"
#include "wheel/OlvyWheelViewController.h"

#include <future>
#include <memory>

int main(int argc, char* argv[])
{
    olvy::Application application(argc, argv);
    // Decoded while the launch runs, ready when the first screen is built; let go (after the
    // decode) before the application.
    const std::future<void> introPictures = olvy::OlvyIntroViewController::preparePictures();
    olvy::registerStoryboard();
    olvy::registerWheelScene();
    return application.run(std::make_unique<olvy::OlvyAppDelegate>(), olvy::scenes::kStoryboard);
}
