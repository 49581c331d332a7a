// The "bottles" family: a large and a medium picture of every fragrance of a catalogue.

#include "AssetFamily.h"
#include "BottleDesign.h"
#include "ContactSheet.h"
#include "FragranceRows.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

#include <algorithm>

namespace olvy::assets {

namespace {

constexpr QSize kLarge(500, 700);
constexpr QSize kMedium(250, 350);

struct Options {
    QString catalogue;
    QString bundleDir;   // the bundle's picture folder: two thirds of the fragrances
    QString serverDir;   // the image server's folder: the remaining third, downloaded at run time
    QString contactSheet;
};

// Which fragrances ship their pictures inside the application: two in three stocked ones, by
// identifier, so the background download always has real work to do on a fresh installation;
// and every unstocked one, since the image store only ever fetches pictures of stocked ones.
bool shipsInBundle(const FragranceRow& row)
{
    return !row.stocked || row.fragranceId % 3 != 0;
}

// A picture name from the catalogue must stay inside its folder.
bool isPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(u'/') && !name.contains(u'\\') &&
           std::none_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x20; });
}

bool writeJpeg(const QImage& image, const QString& path, QTextStream& err)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "JPG", 90) || !file.commit()) {
        err << "olvy-assets: cannot write " << path << '\n';
        return false;
    }
    return true;
}

int run(const QStringList& arguments)
{
    QTextStream err(stderr);
    Options options;
    for (int i = 0; i + 1 < arguments.size(); i += 2) {
        const QString& key = arguments[i];
        const QString& value = arguments[i + 1];
        if (key == QLatin1String("--catalogue"))
            options.catalogue = value;
        else if (key == QLatin1String("--bundle-dir"))
            options.bundleDir = value;
        else if (key == QLatin1String("--server-dir"))
            options.serverDir = value;
        else if (key == QLatin1String("--contact-sheet"))
            options.contactSheet = value;
        else {
            err << "olvy-assets bottles: unknown option " << key << '\n';
            return kExitUsage;
        }
    }
    if (arguments.size() % 2 != 0 || options.catalogue.isEmpty() || options.bundleDir.isEmpty() ||
        options.serverDir.isEmpty()) {
        err << "usage: olvy-assets bottles --catalogue FILE --bundle-dir DIR --server-dir DIR [--contact-sheet PNG]\n";
        return kExitUsage;
    }

    QString error;
    const auto rows = readFragranceRows(options.catalogue, &error);
    if (!rows) {
        err << "olvy-assets bottles: " << error << '\n';
        return kExitFailed;
    }
    for (const QString& dir : {options.bundleDir, options.serverDir}) {
        if (!QDir().mkpath(dir)) {
            err << "olvy-assets bottles: cannot create " << dir << '\n';
            return kExitFailed;
        }
    }

    ContactSheet sheet(QSize(160, 224), 16);
    int written = 0;
    for (const FragranceRow& row : *rows) {
        const BottleDesign design = BottleDesign::forFragrance(row);
        const QImage large = paintBottle(design, kLarge);
        const QDir target(shipsInBundle(row) ? options.bundleDir : options.serverDir);
        const std::pair<const QString&, QImage> pictures[]{
            {row.largeImage, large},
            {row.mediumImage, large.scaled(kMedium, Qt::KeepAspectRatio, Qt::SmoothTransformation)}};
        for (const auto& [name, image] : pictures) {
            if (name.isEmpty())
                continue;
            if (!isPlainFileName(name)) {
                err << "olvy-assets bottles: fragrance " << row.fragranceId << ": picture name \"" << name
                    << "\" is not a plain file name; skipped\n";
                continue;
            }
            if (!writeJpeg(image, target.filePath(name), err))
                return kExitFailed;
            ++written;
        }
        sheet.add(large, row.name);
    }
    if (!options.contactSheet.isEmpty()) {
        QDir().mkpath(QFileInfo(options.contactSheet).absolutePath());
        if (!sheet.render().save(options.contactSheet, "PNG")) {
            err << "olvy-assets bottles: cannot write " << options.contactSheet << '\n';
            return kExitFailed;
        }
    }
    QTextStream(stdout) << "olvy-assets bottles: " << written << " pictures of " << rows->size()
                        << " fragrances\n";
    return kExitOk;
}

} // namespace

extern const AssetFamily kBottleFamily{
    "bottles", "--catalogue FILE --bundle-dir DIR --server-dir DIR [--contact-sheet PNG]",
    "a large and a medium bottle picture of every fragrance; two thirds go to the bundle, one third to the server",
    run};

} // namespace olvy::assets
