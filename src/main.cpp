#include "app/OlvyAppDelegate.h"
#include "platform/ui/Application.h"
#include "screens/OlvyStoryboard.h"
#include "wheel/OlvyWheelViewController.h"

#include <memory>

int main(int argc, char* argv[])
{
    olvy::Application application(argc, argv);
    olvy::registerStoryboard();
    olvy::registerWheelScene();
    return application.run(std::make_unique<olvy::OlvyAppDelegate>(), olvy::scenes::kStoryboard);
}
