#include "LanguageUtil.h"

#include "platform/foundation/UserDefaults.h"

namespace olvy {

QString LanguageUtil::userLanguage()
{
    // The rule lives with the user defaults, where the bundle's text lookup reaches it too.
    return UserDefaults::standardUserDefaults().preferredLanguageCode();
}

void LanguageUtil::setUserLanguage(const QString& code)
{
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    defaults.setStringArray({code}, QStringLiteral("AppleLanguages"));
    defaults.synchronize();
}

} // namespace olvy
