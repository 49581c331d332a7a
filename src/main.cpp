#include "app/OlvyAppDelegate.h"
#include "platform/ui/Application.h"

#include <memory>

int main(int argc, char* argv[])
{
    olvy::Application application(argc, argv);
    return application.run(std::make_unique<olvy::OlvyAppDelegate>(), QStringLiteral("Storyboard"));
}
