// olvy-assets: draws the pictures the application shows. Usage: olvy-assets <family> ...

#include "AssetFamily.h"

#include <QGuiApplication>
#include <QTextStream>

using namespace olvy::assets;

namespace {

void printUsage(QTextStream& out)
{
    out << "usage: olvy-assets <family> [arguments]\n\nfamilies:\n";
    for (const AssetFamily& family : assetFamilies())
        out << "  " << family.name << ' ' << family.usage << "\n      " << family.summary << '\n';
}

} // namespace

int main(int argc, char* argv[])
{
    // Text is drawn with the platform's fonts, so a GUI application is needed; without a
    // display the offscreen platform serves.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QStringList arguments = QGuiApplication::arguments().mid(1);
    QTextStream out(stdout);
    QTextStream err(stderr);

    if (arguments.isEmpty()) {
        printUsage(err);
        return kExitUsage;
    }
    const QString name = arguments.takeFirst();
    if (name == QLatin1String("help") || name == QLatin1String("--help") || name == QLatin1String("-h")) {
        printUsage(out);
        return kExitOk;
    }
    for (const AssetFamily& family : assetFamilies()) {
        if (name == QLatin1String(family.name))
            return family.run(arguments);
    }
    err << "olvy-assets: unknown family \"" << name << "\"\n";
    printUsage(err);
    return kExitUsage;
}
