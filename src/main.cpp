#include "app/OlvyAppDelegate.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("olvy-finder"));

    olvy::OlvyAppDelegate delegate;
    delegate.didFinishLaunchingWithOptions();
    delegate.performDataCheck();

    QWidget window;
    window.setWindowTitle(QStringLiteral("Olvy"));
    window.setFixedSize(1024, 768);
    delegate.setWindow(&window);
    QObject::connect(&application, &QGuiApplication::applicationStateChanged, &delegate,
                     &olvy::OlvyAppDelegate::applicationStateChanged);
    window.show();
    return application.exec();
}
