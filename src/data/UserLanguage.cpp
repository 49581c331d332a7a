#include "UserLanguage.h"

#include <mutex>

namespace olvy {

namespace {
std::mutex sourceMutex;
std::function<QString()> source;
}

QString currentUserLanguage()
{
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

} // namespace olvy
