#pragma once

#include <QString>
#include <QStringList>

namespace olvy {

// What a text field holds, for the keys the on-screen keyboard offers with its letters.
enum class KeyboardType { Default,
    EmailAddress };

// The keys of the on-screen keyboard in one language: three rows of letters (lower case; shift
// gives the upper case) and the language's own name for the space bar. For an e-mail address
// the bottom row also holds the keys an address needs beside the letters (`emailKeys`).
struct KeyboardLayout {
    QString code;
    QString languageName;
    QStringList letterRows;
    KeyboardType type = KeyboardType::Default;

    // The layout of an interface language ("en", "fr", "de", "nl"); English for any other.
    static KeyboardLayout forLanguage(const QString& code, KeyboardType type = KeyboardType::Default);
    // "@", ".", "_", "-" and ".com": on the e-mail layout's letter page, beside the space bar.
    static const QStringList& emailKeys();
    // The figures and punctuation shown instead of the letters, the same in every language.
    static const QStringList& symbolRows();
    // The most keys in one row of either page: the keys' width is worked out from it.
    int widestRow() const;
};

} // namespace olvy
