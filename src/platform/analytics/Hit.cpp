#include "platform/analytics/Hit.h"

namespace olvy {

namespace {

constexpr std::pair<Hit::Type, const char*> kTypeNames[] = {
    {Hit::Type::ScreenView, "screenview"},
    {Hit::Type::Event, "event"},
    {Hit::Type::Exception, "exception"},
};

} // namespace

QString hitTypeName(Hit::Type type)
{
    for (const auto& [each, name] : kTypeNames) {
        if (each == type)
            return QString::fromLatin1(name);
    }
    return {};
}

std::optional<Hit::Type> hitTypeFromName(const QString& name)
{
    for (const auto& [each, text] : kTypeNames) {
        if (name == QLatin1String(text))
            return each;
    }
    return std::nullopt;
}

} // namespace olvy
