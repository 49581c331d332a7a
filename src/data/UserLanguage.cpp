/*
 * Answers the language in order: the value set for the calling thread, then the installed source,
 * then "en".
 */
#include "UserLanguage.h"

#include <mutex>
#include <utility>

namespace olvy {

namespace {
std::mutex sourceMutex;
std::function<QString()> source;
thread_local std::optional<QString> languageOfThisThread;
}

QString currentUserLanguage()
{
    if (languageOfThisThread)
        return *languageOfThisThread;
    // The source is copied under the lock but called after its release, so a source that calls
    // back into these functions cannot deadlock.
    std::function<QString()> current;
    {
        std::lock_guard lock(sourceMutex);
        current = source;
    }
    return current ? current() : QStringLiteral("en");
}

void setUserLanguageSource(std::function<QString()> newSource)
{
    std::lock_guard lock(sourceMutex);
    source = std::move(newSource);
}

UserLanguageOnThisThread::UserLanguageOnThisThread(const QString& language)
    : m_previous(std::exchange(languageOfThisThread, language))
{
}

UserLanguageOnThisThread::~UserLanguageOnThisThread()
{
    languageOfThisThread = std::move(m_previous);
}

} // namespace olvy
