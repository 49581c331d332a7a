#pragma once

#include <QString>
#include <QStringList>

namespace olvy {

// The keys of the on-screen keyboard in one language: three rows of letters (lower case; shift
// gives the upper case) and the language's own name for the space bar.
struct KeyboardLayout {
    QString code;
    QString languageName;
    QStringList letterRows;

    // The layout of an interface language ("en", "fr", "de", "nl"); English for any other.
    static KeyboardLayout forLanguage(const QString& code);
    // The figures and punctuation shown instead of the letters, the same in every language.
    static const QStringList& symbolRows();
    // The most keys in one row of either page: the keys' width is worked out from it.
    int widestRow() const;
};

} // namespace olvy
