#pragma once

#include <QString>

#include <functional>

namespace olvy {

// The language the customer chose, for the few queries that follow it rather than an argument.
// The data layer cannot ask the application for it, so the application installs its source at
// start-up; until then (and in tools) the language is "en".
QString currentUserLanguage();
// An empty function restores the default.
void setUserLanguageSource(std::function<QString()> source);

} // namespace olvy
