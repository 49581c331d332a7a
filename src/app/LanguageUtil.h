#pragma once

#include <QString>

namespace olvy {

// The user's language: a two-letter code, "en" by default. "fr" and "nl" pick the French
// and Dutch database columns; every other code the English ones.
class LanguageUtil {
public:
    // The first entry of "AppleLanguages" (cut to two characters when longer), read afresh
    // on every call; "en" when there is none.
    static QString userLanguage();
    // Stores `code` as the only preferred language and flushes the user defaults.
    static void setUserLanguage(const QString& code);
};

} // namespace olvy
