#pragma once

#include <QFont>
#include <QString>

namespace olvy {

// The named faces the screens ask for, mapped in one place (Font.cpp) to installed faces.
// A face that is not installed falls back to the application's default font at that size.
class Font {
public:
    static QFont avenirMedium(qreal size);
    static QFont avenirBlack(qreal size);
    static QFont avenirHeavy(qreal size);
    static QFont helveticaNeue(qreal size);
    static QFont helveticaNeueItalic(qreal size);
    static QFont helveticaNeueLight(qreal size);
    static QFont timesNewRomanItalic(qreal size);

    // The font called `name` ("Avenir-Medium", "HelveticaNeue-Italic", ...) at `size` points.
    static QFont fontWithName(const QString& name, qreal size);
    // The default face at `size` points.
    static QFont systemFont(qreal size);
};

} // namespace olvy
