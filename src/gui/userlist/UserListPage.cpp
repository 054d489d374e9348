#include "gui/userlist/UserListPage.h"

#include "core/grid/ContactGridModel.h"
#include "gui/grid/ContactGrid.h"
#include "gui/grid/ContactGridFilter.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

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
    : QWidget(parent)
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
    m_updateButton = new QPushButton(panel);
    m_updateButton->setObjectName(QStringLiteral("btnBMUpdateFrom"));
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
    panelLayout->addWidget(m_updateButton);
    panelLayout->addWidget(m_hint, 1);
    panelLayout->addWidget(m_cancelButton);

    m_grid = new ContactGrid(userList, countries, this);
    m_grid->setObjectName(QStringLiteral("gridBM"));
    m_grid->setGroupByBoxVisible(false);
    m_grid->setRowColors(QColor(BackgroundColor), QColor(EvenRowColor), QColor(OddRowColor),
                         QColor(SelectedRowColor));
    for (ContactField field : ContactGridModel::contactListColumns())
        m_grid->setHeaderColor(field, QColor(HeaderColor));
    m_filter = new ContactGridFilter(m_grid, filterableColumns(), this);
    // Room for the group's caption beside its filter button.
    m_grid->setColumnWidthShare(ContactField::Group, 72);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panel);
    layout->addWidget(m_grid, 1);

    connect(m_importButton, &QPushButton::clicked, this, &UserListPage::requestImport);
    connect(m_cancelButton, &QPushButton::clicked, this, &UserListPage::requestCancel);
    connect(m_updateButton, &QPushButton::clicked, this, &UserListPage::requestUpdate);
}

// --- filters ---

void UserListPage::setFilterTexts(const ColumnFilterPopup::Texts &texts)
{
    m_filter->setPopupTexts(texts);
}

const ContactFilter &UserListPage::filter() const
{
    return m_filter->headerFilter();
}

void UserListPage::showRegion(const QList<qint32> &groups)
{
    ContactFilter filter;
    filter.setRegion(groups);
    m_filter->setHeaderFilter(filter);
}

void UserListPage::removeGroupConditions()
{
    ContactFilter filter = m_filter->headerFilter();
    filter.clearColumn(ContactField::Group);
    m_filter->setHeaderFilter(filter);
}

void UserListPage::clearFilter()
{
    m_filter->setHeaderFilter(ContactFilter());
}

void UserListPage::setColumnFilter(ContactField field, const ColumnFilter &filter)
{
    m_filter->setColumnFilter(field, filter);
}

void UserListPage::openColumnFilter(ContactField field)
{
    m_filter->openColumnFilter(field);
}

ColumnFilterPopup *UserListPage::columnFilterPopup() const
{
    return m_filter->popup();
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
    const bool updateEnabled = m_updateButton->isEnabled();
    m_importButton->setEnabled(false);
    m_cancelButton->setEnabled(false);
    m_updateButton->setEnabled(false);
    emitSignal();
    m_importButton->setEnabled(importEnabled);
    m_cancelButton->setEnabled(cancelEnabled);
    m_updateButton->setEnabled(updateEnabled);
    m_working = false;
}

void UserListPage::requestImport()
{
    runOnce([this] { Q_EMIT importRequested(visibleUserListRows()); });
}

void UserListPage::requestUpdate()
{
    runOnce([this] { Q_EMIT updateRequested(visibleUserListRows()); });
}

void UserListPage::requestCancel()
{
    runOnce([this] { Q_EMIT cancelRequested(); });
}
