#include "Statement.h"

#include "data/DatabaseHelper.h"

#include <sqlite3.h>

namespace olvy {

StatementSlot::StatementSlot(StatementGroup& group)
{
    group.m_slots.push_back(this);
}

StatementSlot::StatementSlot() = default;

StatementSlot::~StatementSlot()
{
    finalize();
}

void StatementSlot::finalize()
{
    sqlite3_finalize(m_statement);
    m_statement = nullptr;
    m_sql.clear();
}

void StatementGroup::closeAll()
{
    std::lock_guard lock(DatabaseHelper::sharedInstance().mutex());
    for (StatementSlot* slot : m_slots)
        slot->finalize();
}

int StatementGroup::preparedCount() const
{
    std::lock_guard lock(DatabaseHelper::sharedInstance().mutex());
    int count = 0;
    for (const StatementSlot* slot : m_slots)
        count += slot->isEmpty() ? 0 : 1;
    return count;
}

StatementRun::StatementRun(StatementSlot& slot, const char* sql)
    : StatementRun(&slot, sql)
{
}

StatementRun::StatementRun(StatementSlot* slot, const char* sql)
    : m_lock(DatabaseHelper::sharedInstance().mutex())
    , m_slot(slot ? *slot : m_ownSlot)
{
    if (!m_slot.isEmpty() && m_slot.m_sql != sql)
        m_slot.finalize();
    if (m_slot.isEmpty()) {
        // A failed prepare leaves the slot empty; the next run tries again.
        if (sqlite3_prepare_v2(DatabaseHelper::sharedInstance().database(), sql, -1, &m_slot.m_statement, nullptr) != SQLITE_OK)
            m_slot.finalize();
        else
            m_slot.m_sql = sql;
    }
}

StatementRun::StatementRun(const char* sql)
    : StatementRun(nullptr, sql)
{
}

StatementRun::~StatementRun()
{
    if (m_slot.m_statement) {
        sqlite3_reset(m_slot.m_statement);
        sqlite3_clear_bindings(m_slot.m_statement);
    }
}

void StatementRun::bind(int position, qint64 identifier)
{
    sqlite3_bind_int(m_slot.m_statement, position, int(identifier));
}

void StatementRun::bind(int position, const QString& text)
{
    m_texts.push_back(text.toUtf8());
    const QByteArray& utf8 = m_texts.back();
    sqlite3_bind_text(m_slot.m_statement, position, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
}

bool StatementRun::step()
{
    return m_slot.m_statement && sqlite3_step(m_slot.m_statement) == SQLITE_ROW;
}

} // namespace olvy
