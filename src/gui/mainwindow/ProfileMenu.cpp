#include "gui/mainwindow/ProfileMenu.h"

#include <QActionGroup>

ProfileMenu::ProfileMenu(int places, QWidget *parent) : QMenu(parent), m_group(new QActionGroup(this))
{
    setObjectName(QStringLiteral("mnuRadioProfile"));
    m_group->setExclusive(true);
    for (int i = 0; i < places; ++i) {
        QAction *action = addAction(QString());
        action->setObjectName(QStringLiteral("actRadioProfile%1").arg(i + 1));
        action->setCheckable(true);
        action->setVisible(false);
        m_group->addAction(action);
        // The check follows what the selection decides (showSelected), not the click: a profile that cannot
        // be selected leaves the previous one checked.
        connect(action, &QAction::triggered, this,
                [this, action] { Q_EMIT profileChosen(action->data().toInt()); });
        m_actions << action;
    }
}

void ProfileMenu::offer(int index, const QString &name, int tag)
{
    QAction *action = m_actions.value(index);
    if (!action)
        return;
    // A name holds no mnemonic.
    action->setText(QString(name).replace(QStringLiteral("&"), QStringLiteral("&&")));
    action->setData(tag);
    action->setVisible(true);
}

void ProfileMenu::showSelected(int index)
{
    for (int i = 0; i < m_actions.size(); ++i)
        m_actions[i]->setChecked(i == index);
}

QAction *ProfileMenu::profileAction(int index) const
{
    return m_actions.value(index);
}
