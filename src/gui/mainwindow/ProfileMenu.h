#pragma once

#include <QMenu>

class QActionGroup;

// The radio profiles offered, one checkable entry each and one of them checked, as beside the navigation
// bar's device items. The entries stay hidden until a profile is offered in their place.
class ProfileMenu : public QMenu
{
    Q_OBJECT

public:
    explicit ProfileMenu(int places, QWidget *parent = nullptr);

    // Shows the profile at this place of the offer under its name; choosing it asks for its tag.
    void offer(int index, const QString &name, int tag);
    // Checks the entry at this place alone; -1 checks none.
    void showSelected(int index);
    QAction *profileAction(int index) const;

Q_SIGNALS:
    void profileChosen(int tag);

private:
    QActionGroup *m_group = nullptr;
    QList<QAction *> m_actions;
};
