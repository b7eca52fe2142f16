/*
 * Replaces the logged-in operator's values in one call, then signals the change.
 */
#include "roomdesk/core/desk_session.h"

#include "roomdesk/core/operator_tag.h"

DeskSession::DeskSession(QObject* parent) : QObject(parent) {}

void DeskSession::setOperator(const QString& name, const QString& level, const QString& userName)
{
    m_userName = userName;
    // The :: is needed because the member of the same name hides the free function.
    m_operatorCaption = ::operatorCaption(name);
    m_operatorLevel = level;
    emit operatorChanged();
}

QString DeskSession::operatorTag() const
{
    return OperatorTag(m_operatorCaption);
}
