#include "core/model/GroupRule.h"

#include <QString>

std::optional<qint32> GroupRule::fromIdText(QStringView idText)
{
    bool ok = false;
    const qint32 group = idText.left(3).toInt(&ok);
    return ok ? std::optional<qint32>(group) : std::nullopt;
}

qint32 GroupRule::fromId(qint32 id)
{
    return *fromIdText(QString::number(id));
}
