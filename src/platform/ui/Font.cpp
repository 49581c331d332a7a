#include "platform/ui/Font.h"

#include <QFontDatabase>
#include <QGuiApplication>

#include <array>
#include <iterator>

namespace olvy {

namespace {

struct Face {
    const char* name;   // the name the screens use
    const char* family; // the installed family standing in for it
    QFont::Weight weight;
    bool italic;
};

// Lato stands in for Avenir, URW Nimbus Sans for Helvetica Neue, Nimbus Roman for Times.
constexpr Face kFaces[] = {
    {"Avenir-Medium", "Lato", QFont::Medium, false},
    {"Avenir-Black", "Lato", QFont::Black, false},
    {"Avenir-Heavy", "Lato", QFont::ExtraBold, false},
    {"HelveticaNeue", "Nimbus Sans", QFont::Normal, false},
    {"HelveticaNeue-Italic", "Nimbus Sans", QFont::Normal, true},
    {"HelveticaNeue-Light", "Nimbus Sans", QFont::Light, false},
    {"TimesNewRomanPS-ItalicMT", "Nimbus Roman", QFont::Normal, true},
};

// Sizes are canvas points, one point being one unit of the 1024 x 768 canvas whatever the
// device's resolution, so fonts are sized in pixels and scaled with the canvas when painted.
void setCanvasSize(QFont& font, qreal size)
{
    font.setPixelSize(qMax(1, qRound(size)));
}

// Asking the font database for a family goes through fontconfig's substitution every time
// (a screen of labels spent most of its first appearance there), and the installed fonts do
// not change while the program runs: which faces are installed is looked up once.
const std::array<bool, std::size(kFaces)>& installedFaces()
{
    static const std::array<bool, std::size(kFaces)> installed = [] {
        std::array<bool, std::size(kFaces)> found{};
        for (size_t i = 0; i < std::size(kFaces); ++i)
            found[i] = QFontDatabase::hasFamily(QString::fromLatin1(kFaces[i].family));
        return found;
    }();
    return installed;
}

} // namespace

QFont Font::systemFont(qreal size)
{
    QFont font = QGuiApplication::font();
    setCanvasSize(font, size);
    return font;
}

QFont Font::fontWithName(const QString& name, qreal size)
{
    for (size_t i = 0; i < std::size(kFaces); ++i) {
        const Face& face = kFaces[i];
        if (name != QLatin1String(face.name))
            continue;
        if (!installedFaces()[i])
            break;
        QFont font(QString::fromLatin1(face.family));
        setCanvasSize(font, size);
        font.setWeight(face.weight);
        font.setItalic(face.italic);
        font.setStyleStrategy(QFont::PreferAntialias);
        font.setHintingPreference(QFont::PreferNoHinting);
        return font;
    }
    return systemFont(size);
}

QFont Font::avenirMedium(qreal size) { return fontWithName(QStringLiteral("Avenir-Medium"), size); }
QFont Font::avenirBlack(qreal size) { return fontWithName(QStringLiteral("Avenir-Black"), size); }
QFont Font::avenirHeavy(qreal size) { return fontWithName(QStringLiteral("Avenir-Heavy"), size); }
QFont Font::helveticaNeue(qreal size) { return fontWithName(QStringLiteral("HelveticaNeue"), size); }
QFont Font::helveticaNeueItalic(qreal size) { return fontWithName(QStringLiteral("HelveticaNeue-Italic"), size); }
QFont Font::helveticaNeueLight(qreal size) { return fontWithName(QStringLiteral("HelveticaNeue-Light"), size); }
QFont Font::timesNewRomanItalic(qreal size) { return fontWithName(QStringLiteral("TimesNewRomanPS-ItalicMT"), size); }

} // namespace olvy
