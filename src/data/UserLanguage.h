#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace olvy {

// The language the customer chose, for the few queries that follow it rather than an argument.
// The data layer cannot ask the application for it, so the application installs its source at
// start-up; until then (and in tools) the language is "en".
QString currentUserLanguage();
// An empty function restores the default.
void setUserLanguageSource(std::function<QString()> source);

// For a query handed to another thread: while it lives, currentUserLanguage() on the thread
// that made it answers `language` (the language when the query was asked for) without asking
// the source, which belongs to the main thread.
class UserLanguageOnThisThread {
public:
    explicit UserLanguageOnThisThread(const QString& language);
    ~UserLanguageOnThisThread();
    UserLanguageOnThisThread(const UserLanguageOnThisThread&) = delete;
    UserLanguageOnThisThread& operator=(const UserLanguageOnThisThread&) = delete;

private:
    std::optional<QString> m_previous;
};

} // namespace olvy
