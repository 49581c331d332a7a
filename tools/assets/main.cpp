// olvy-assets: draws the pictures the application shows. Usage: olvy-assets <family> ...

#include "AssetFamily.h"

#include <QGuiApplication>

int main(int argc, char* argv[])
{
    // Text is drawn with the platform's fonts, so a GUI application is needed; without a
    // display the offscreen platform serves.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    return olvy::tools::runSubCommand({"olvy-assets", "family", "families"}, olvy::assets::assetFamilies(),
                                      QGuiApplication::arguments().mid(1));
}
