/*
 * Builds a scrolling column of groups, each a header above a body that holds its items, and lets
 * callers reach both by name. m_groups keeps the groups in display order, while m_items maps item
 * names to their widgets; groups and items share one set of names. A group has to be added before
 * its items. Getters look names up silently, setters go through groupToChange() or itemToChange(),
 * which log a warning for an unknown name. Clicks on headers and items come back as signals that
 * carry names and tags.
 */
#include "gui/navbar/NavBar.h"

#include "gui/navbar/NavBarGroupHeader.h"
#include "gui/navbar/NavBarItem.h"
#include "gui/navbar/NavBarLook.h"

#include <QLoggingCategory>
#include <QVBoxLayout>

namespace {

Q_LOGGING_CATEGORY(navBarLog, "velmora.navbar")

void fillWith(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    // A child widget does not paint its palette's window colour by itself; without this the colour
    // would have no effect.
    widget->setAutoFillBackground(true);
}

} // namespace

NavBar::NavBar(QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);

    m_content = new QWidget;
    fillWith(m_content, NavBarLook::background);
    m_layout = new QVBoxLayout(m_content);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // The stretch takes up the spare height and has to stay the last entry, because addGroup()
    // counts back from the end to find its place.
    m_layout->addStretch(1);
    setWidget(m_content);
    fillWith(viewport(), NavBarLook::background);
}

// The group records go with m_groups. The widgets they point to are children of m_content and are
// deleted through Qt's parent ownership.
NavBar::~NavBar() = default;

void NavBar::addGroup(const QString &objectName, int tag, const QString &caption, bool expanded)
{
    // Checked against items as well as groups, so a name stands for one widget in the whole bar.
    if (findGroup(objectName) || findItem(objectName)) {
        qCWarning(navBarLog) << "navigation bar: the name" << objectName << "is already used";
        return;
    }
    auto group = std::make_unique<Group>();
    group->tag = tag;
    group->header = new NavBarGroupHeader(objectName, caption, m_content);
    group->body = new QWidget(m_content);
    fillWith(group->body, NavBarLook::itemsBackground);
    group->layout = new QVBoxLayout(group->body);
    group->layout->setContentsMargins(0, 3, 0, 3);
    group->layout->setSpacing(0);

    // Above the stretch that keeps the groups at the top.
    const int at = m_layout->count() - 1;
    // With two groups present the layout holds five entries: two headers, two bodies and the
    // stretch. The new header goes to index 4 and its body to 5, which pushes the stretch to 6.
    m_layout->insertWidget(at, group->header);
    m_layout->insertWidget(at + 1, group->body);

    // Set directly on the widgets, not through setGroupExpanded(), so adding a group emits no
    // groupExpandedChanged.
    group->header->setExpanded(expanded);
    group->body->setVisible(expanded);
    // A click goes through the same path as a call from the program, so both emit the signal. The
    // group is looked up by name at each click.
    connect(group->header, &NavBarGroupHeader::clicked, this,
            [this, objectName] { setGroupExpanded(objectName, !isGroupExpanded(objectName)); });
    m_groups.push_back(std::move(group));
}

void NavBar::addItem(const QString &groupName, const QString &objectName, const QString &caption, int tag,
                     NavMark mark)
{
    Group *group = findGroup(groupName);
    if (!group) {
        qCWarning(navBarLog) << "navigation bar: no group" << groupName << "for the item" << objectName;
        return;
    }
    if (findGroup(objectName) || findItem(objectName)) {
        qCWarning(navBarLog) << "navigation bar: the name" << objectName << "is already used";
        return;
    }
    auto *item = new NavBarItem(objectName, caption, tag, mark, group->body);
    group->layout->addWidget(item);
    // Kept twice on purpose: the group's list holds the order for itemNames(), the hash finds an
    // item by name without knowing its group.
    group->items << item;
    m_items.insert(objectName, item);
    // The group's tag is copied into the connection when the item is added, whereas the item's tag
    // is read at the click, so a later setItemTag() takes effect.
    const int groupTag = group->tag;
    connect(item, &NavBarItem::clicked, this,
            [this, item, groupTag] { Q_EMIT linkClicked(item->objectName(), groupTag, item->tag()); });
}

QStringList NavBar::groupNames() const
{
    QStringList names;
    for (const auto &group : m_groups)
        names << group->header->objectName();
    return names;
}

// An unknown group answers 0, which looks the same as a group whose tag is 0.
int NavBar::groupTag(const QString &groupName) const
{
    const Group *group = findGroup(groupName);
    return group ? group->tag : 0;
}

void NavBar::setGroupCaption(const QString &groupName, const QString &caption)
{
    if (Group *group = groupToChange(groupName))
        group->header->setCaption(caption);
}

QString NavBar::groupCaption(const QString &groupName) const
{
    const Group *group = findGroup(groupName);
    return group ? group->header->caption() : QString();
}

void NavBar::setGroupExpanded(const QString &groupName, bool expanded)
{
    Group *group = groupToChange(groupName);
    // Setting the state a group already has emits nothing, so a listener may set it again without
    // starting a loop.
    if (!group || group->header->isExpanded() == expanded)
        return;
    group->header->setExpanded(expanded);
    group->body->setVisible(expanded);
    // Emitted last, when header and body already agree, so a listener that asks isGroupExpanded()
    // gets the new state.
    Q_EMIT groupExpandedChanged(groupName, expanded);
}

bool NavBar::isGroupExpanded(const QString &groupName) const
{
    const Group *group = findGroup(groupName);
    return group && group->header->isExpanded();
}

QStringList NavBar::itemNames(const QString &groupName) const
{
    QStringList names;
    if (const Group *group = findGroup(groupName)) {
        for (const NavBarItem *item : group->items)
            names << item->objectName();
    }
    return names;
}

void NavBar::setItemCaption(const QString &itemName, const QString &caption)
{
    if (NavBarItem *item = itemToChange(itemName))
        item->setCaption(caption);
}

QString NavBar::itemCaption(const QString &itemName) const
{
    const NavBarItem *item = findItem(itemName);
    return item ? item->caption() : QString();
}

void NavBar::setItemHint(const QString &itemName, const QString &hint)
{
    if (NavBarItem *item = itemToChange(itemName))
        item->setHint(hint);
}

QString NavBar::itemHint(const QString &itemName) const
{
    const NavBarItem *item = findItem(itemName);
    return item ? item->hint() : QString();
}

void NavBar::setItemTag(const QString &itemName, int tag)
{
    if (NavBarItem *item = itemToChange(itemName))
        item->setTag(tag);
}

int NavBar::itemTag(const QString &itemName) const
{
    const NavBarItem *item = findItem(itemName);
    return item ? item->tag() : 0;
}

void NavBar::setItemMark(const QString &itemName, NavMark mark)
{
    if (NavBarItem *item = itemToChange(itemName))
        item->setMark(mark);
}

NavMark NavBar::itemMark(const QString &itemName) const
{
    const NavBarItem *item = findItem(itemName);
    return item ? item->mark() : NavMark::None;
}

void NavBar::setItemVisible(const QString &itemName, bool visible)
{
    if (NavBarItem *item = itemToChange(itemName))
        item->setVisible(visible);
}

bool NavBar::isItemVisible(const QString &itemName) const
{
    const NavBarItem *item = findItem(itemName);
    // isVisible() would be false for an item in a closed group; isHidden() depends on the item's
    // own state alone.
    return item && !item->isHidden();
}

void NavBar::setItemEnabled(const QString &itemName, bool enabled)
{
    if (NavBarItem *item = itemToChange(itemName))
        item->setEnabled(enabled);
}

bool NavBar::isItemEnabled(const QString &itemName) const
{
    const NavBarItem *item = findItem(itemName);
    // Qt sets this attribute when the widget itself is disabled, not when it is merely disabled
    // through its parent. isEnabled() would report false for every item while the whole bar is
    // locked.
    return item && !item->testAttribute(Qt::WA_ForceDisabled);
}

QSize NavBar::sizeHint() const
{
    // The main window's starting width; a splitter next to the bar changes it.
    return {201, QScrollArea::sizeHint().height()};
}

NavBar::Group *NavBar::findGroup(const QString &groupName) const
{
    // A plain search in display order; the name is read from the header widget, as the group
    // record stores none.
    for (const auto &group : m_groups) {
        if (group->header->objectName() == groupName)
            return group.get();
    }
    return nullptr;
}

NavBarItem *NavBar::findItem(const QString &itemName) const
{
    // QHash::value() gives a null pointer for a missing key and, unlike operator[], adds no entry.
    return m_items.value(itemName);
}

// Still returns null after the warning, so callers must test the result before using it.
NavBar::Group *NavBar::groupToChange(const QString &groupName) const
{
    Group *group = findGroup(groupName);
    if (!group)
        qCWarning(navBarLog) << "navigation bar: no group" << groupName;
    return group;
}

NavBarItem *NavBar::itemToChange(const QString &itemName) const
{
    NavBarItem *item = findItem(itemName);
    if (!item)
        qCWarning(navBarLog) << "navigation bar: no item" << itemName;
    return item;
}
