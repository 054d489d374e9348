#include "gui/userlist/UserListPage.h"

#include "core/grid/ColumnValueCounts.h"
#include "core/grid/ContactGridModel.h"
#include "core/model/ContactTable.h"
#include "gui/grid/ContactGrid.h"
#include "gui/grid/ContactGridHeader.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>
#include <memory>

namespace {
constexpr QRgb PanelColor = 0xF9F9F9;
constexpr QRgb HintColor = 0x800000;
constexpr QRgb HeaderColor = 0xE9E9E9;
// Light reds, so the downloaded list never passes for the contact list with its blues.
constexpr QRgb BackgroundColor = 0xFFFAFA;
constexpr QRgb EvenRowColor = 0xFFEAEA;
constexpr QRgb OddRowColor = 0xFFFAFA;
constexpr QRgb SelectedRowColor = 0xFFB4B4;
} // namespace

const QList<ContactField> &UserListPage::filterableColumns()
{
    static const QList<ContactField> columns = {ContactField::Group, ContactField::FirstName,
                                                ContactField::LastName};
    return columns;
}

UserListPage::UserListPage(ContactTable &userList, const CountryCodeTable *countries, QWidget *parent)
    : QWidget(parent), m_userList(userList)
{
    setObjectName(QStringLiteral("tsBM"));

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("pnlBM"));
    panel->setFixedHeight(41);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setAutoFillBackground(true);
    QPalette panelColors = panel->palette();
    panelColors.setColor(QPalette::Window, QColor(PanelColor));
    panel->setPalette(panelColors);
    m_importButton = new QPushButton(panel);
    m_importButton->setObjectName(QStringLiteral("btnBMImport"));
    m_hint = new QLabel(panel);
    m_hint->setObjectName(QStringLiteral("lbBMInfo"));
    m_hint->setWordWrap(true);
    QPalette hintColors = m_hint->palette();
    hintColors.setColor(QPalette::WindowText, QColor(HintColor));
    m_hint->setPalette(hintColors);
    m_cancelButton = new QPushButton(panel);
    m_cancelButton->setObjectName(QStringLiteral("btnBmCancel"));
    auto *panelLayout = new QHBoxLayout(panel);
    panelLayout->setContentsMargins(6, 4, 6, 4);
    panelLayout->addWidget(m_importButton);
    panelLayout->addWidget(m_hint, 1);
    panelLayout->addWidget(m_cancelButton);

    m_grid = new ContactGrid(userList, countries, this);
    m_grid->setObjectName(QStringLiteral("gridBM"));
    m_grid->setGroupByBoxVisible(false);
    m_grid->setRowColors(QColor(BackgroundColor), QColor(EvenRowColor), QColor(OddRowColor),
                         QColor(SelectedRowColor));
    for (ContactField field : ContactGridModel::contactListColumns())
        m_grid->setHeaderColor(field, QColor(HeaderColor));
    for (ContactField field : filterableColumns())
        m_grid->header()->setSectionFilterable(m_grid->model()->columnOf(field), true);
    // Room for the group's caption beside its filter button.
    m_grid->setColumnWidthShare(ContactField::Group, 72);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panel);
    layout->addWidget(m_grid, 1);

    connect(m_grid->header(), &ContactGridHeader::filterButtonClicked, this,
            [this](int section) { openColumnFilter(m_grid->model()->fieldAt(section)); });
    connect(m_importButton, &QPushButton::clicked, this, &UserListPage::requestImport);
    connect(m_cancelButton, &QPushButton::clicked, this, &UserListPage::requestCancel);
}

// --- filters ---

void UserListPage::showRegion(const QList<qint32> &groups)
{
    m_filter.clear();
    m_filter.setRegion(groups);
    applyFilter();
}

void UserListPage::removeGroupConditions()
{
    m_filter.clearColumn(ContactField::Group);
    applyFilter();
}

void UserListPage::clearFilter()
{
    m_filter.clear();
    applyFilter();
}

void UserListPage::setColumnFilter(ContactField field, const ColumnFilter &filter)
{
    m_filter.setColumnFilter(field, filter);
    applyFilter();
}

void UserListPage::applyFilter()
{
    ContactGridModel *model = m_grid->model();
    for (ContactField field : filterableColumns()) {
        const bool filtered =
            m_filter.hasColumnFilter(field) || (field == ContactField::Group && m_filter.hasRegion());
        m_grid->header()->setSectionFiltered(model->columnOf(field), filtered);
    }
    if (m_filter.isEmpty()) {
        if (model->hasRowFilter())
            model->setRowFilter({});
        return;
    }
    // The model keeps the predicate for the rows that arrive later, so it holds its own copy.
    auto filter = std::make_shared<const ContactFilter>(m_filter);
    model->setRowFilter([filter](const ContactView &contact) { return filter->accepts(contact); });
    // A current user still shown keeps the view where it is; otherwise the narrowed list starts at its top.
    if (!m_grid->view()->currentIndex().isValid())
        m_grid->view()->scrollToTop();
}

void UserListPage::openColumnFilter(ContactField field)
{
    const int column = m_grid->model()->columnOf(field);
    if (column < 0 || !filterableColumns().contains(field) || m_userList.listenersSuspended())
        return;
    if (m_popup)
        m_popup->close();
    // The values that the other conditions leave, so the counts say what choosing a value will show.
    std::function<bool(const ContactView &)> counted;
    if (!m_filter.isEmpty()) {
        counted = [this, field](const ContactView &contact) {
            return m_filter.acceptsExcept(contact, field);
        };
    }
    const QList<ColumnValueCounts::Value> values = ColumnValueCounts::compute(m_userList, field, counted);
    m_popup = new ColumnFilterPopup(m_filterTexts, values, m_filter.columnFilter(field), this);
    connect(m_popup, &ColumnFilterPopup::applied, this,
            [this, field](const ColumnFilter &filter) { setColumnFilter(field, filter); });

    // Under the section's filter button, its right edge at the button's, kept on the screen.
    const ContactGridHeader *header = m_grid->header();
    const QRect button = header->filterButtonRect(column);
    QPoint topLeft =
        header->viewport()->mapToGlobal(QPoint(button.right() + 1 - m_popup->width(), button.bottom() + 2));
    if (const QScreen *screen = header->screen()) {
        const QRect available = screen->availableGeometry();
        topLeft.setX(qBound(available.left(), topLeft.x(), available.right() - m_popup->width()));
        topLeft.setY(qBound(available.top(), topLeft.y(), available.bottom() - m_popup->height()));
    }
    m_popup->move(topLeft);
    m_popup->show();
}

// --- the buttons ---

QList<int> UserListPage::visibleUserListRows() const
{
    const ContactGridModel *model = m_grid->model();
    const int rows = model->rowCount();
    QList<int> tableRows;
    tableRows.reserve(rows);
    for (int row = 0; row < rows; ++row) {
        const int tableRow = model->tableRow(model->index(row, 0));
        if (tableRow >= 0)
            tableRows.append(tableRow);
    }
    return tableRows;
}

template <typename Emit>
void UserListPage::runOnce(Emit emitSignal)
{
    if (m_working)
        return;
    m_working = true;
    const bool importEnabled = m_importButton->isEnabled();
    const bool cancelEnabled = m_cancelButton->isEnabled();
    m_importButton->setEnabled(false);
    m_cancelButton->setEnabled(false);
    emitSignal();
    m_importButton->setEnabled(importEnabled);
    m_cancelButton->setEnabled(cancelEnabled);
    m_working = false;
}

void UserListPage::requestImport()
{
    runOnce([this] { Q_EMIT importRequested(visibleUserListRows()); });
}

void UserListPage::requestCancel()
{
    runOnce([this] { Q_EMIT cancelRequested(); });
}
