#pragma once

#include "gui/navbar/NavMark.h"

#include <QHash>
#include <QList>
#include <QScrollArea>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class NavBarGroupHeader;
class NavBarItem;
class QVBoxLayout;

// The navigation bar at the left of the main window: groups of links under headers that open and close,
// scrolling when they are taller than the window. Groups and items are found by their object names, which
// are also the names of their widgets. The bar takes any width a splitter gives it and cuts long captions.
class NavBar : public QScrollArea
{
    Q_OBJECT

public:
    explicit NavBar(QWidget *parent = nullptr);
    ~NavBar() override;

    // Adds a group below the others. A name already in use is refused.
    void addGroup(const QString &objectName, int tag, const QString &caption, bool expanded = true);
    // Adds an item at the end of a group. A name already in use or an unknown group is refused.
    void addItem(const QString &groupName, const QString &objectName, const QString &caption, int tag = 0,
                 NavMark mark = NavMark::None);

    QStringList groupNames() const;
    int groupTag(const QString &groupName) const;
    void setGroupCaption(const QString &groupName, const QString &caption);
    QString groupCaption(const QString &groupName) const;
    void setGroupExpanded(const QString &groupName, bool expanded);
    bool isGroupExpanded(const QString &groupName) const;

    // Setters ignore unknown names (with a warning); getters then answer empty, 0, NavMark::None or false.
    QStringList itemNames(const QString &groupName) const;
    void setItemCaption(const QString &itemName, const QString &caption);
    QString itemCaption(const QString &itemName) const;
    void setItemHint(const QString &itemName, const QString &hint);
    QString itemHint(const QString &itemName) const;
    void setItemTag(const QString &itemName, int tag);
    int itemTag(const QString &itemName) const;
    void setItemMark(const QString &itemName, NavMark mark);
    NavMark itemMark(const QString &itemName) const;
    // The item's own state: an item of a closed group or of a disabled bar still counts as visible and
    // enabled when it would be so in an open group of an enabled bar.
    void setItemVisible(const QString &itemName, bool visible);
    bool isItemVisible(const QString &itemName) const;
    void setItemEnabled(const QString &itemName, bool enabled);
    bool isItemEnabled(const QString &itemName) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    // An enabled item was clicked.
    void linkClicked(const QString &itemName, int groupTag, int itemTag);
    void groupExpandedChanged(const QString &groupName, bool expanded);

private:
    struct Group
    {
        NavBarGroupHeader *header = nullptr;
        QWidget *body = nullptr;
        QVBoxLayout *layout = nullptr;
        int tag = 0;
        QList<NavBarItem *> items;
    };

    Group *findGroup(const QString &groupName) const;
    NavBarItem *findItem(const QString &itemName) const;
    // As the two above, with a warning for a name that is not there: a setter given a wrong name is a slip.
    Group *groupToChange(const QString &groupName) const;
    NavBarItem *itemToChange(const QString &itemName) const;

    QWidget *m_content = nullptr;
    QVBoxLayout *m_layout = nullptr;
    std::vector<std::unique_ptr<Group>> m_groups;
    QHash<QString, NavBarItem *> m_items;
};
