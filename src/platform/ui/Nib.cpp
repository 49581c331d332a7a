/*
 * Maps names to builder functions in one table for the whole process; a builder must be registered
 * before its name can be instantiated.
 */
#include "platform/ui/Nib.h"

#include "platform/foundation/SystemLog.h"

#include <QHash>

namespace olvy {

namespace {
QHash<QString, Nib::Builder>& nibs()
{
    static QHash<QString, Nib::Builder> all;
    return all;
}
}

void Nib::registerNib(const QString& name, Builder builder)
{
    // A name registered twice keeps the later builder, as emplace replaces the value.
    nibs().emplace(name, std::move(builder));
}

bool Nib::exists(const QString& name)
{
    return nibs().contains(name);
}

QList<View*> Nib::instantiate(const QString& name)
{
    const auto found = nibs().constFind(name);
    if (found == nibs().constEnd()) {
        SystemLog::write(QStringLiteral("Could not load NIB in bundle with name '%1'").arg(name));
        return {};
    }
    return (*found)();
}

} // namespace olvy
