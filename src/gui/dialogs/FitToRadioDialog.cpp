/*
 * Lets the user order and tick the priority items that decide which contacts fit a radio of
 * limited capacity, and shows the resulting figure at once. Each list row carries its item's index
 * in m_offered, so rows can be dragged freely while m_offered keeps its order and grows only at
 * the end. Drags, ticks, a changed ID and added groups lead to refigure(), which reads the rows
 * through items(), counts with a ContactFit and writes the figure. Apply and Save As only record a
 * Choice and accept the dialog; the accessors then give the result.
 */
#include "gui/dialogs/FitToRadioDialog.h"

#include "core/grid/CountFormat.h"
#include "core/lang/InterfaceTexts.h"
#include "core/model/DataModule.h"

#include <QAbstractItemModel>
#include <QBoxLayout>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {
// Where a row keeps its index into m_offered. The row number can't serve, since a drag changes it,
// and neither can the label, which refigure() may rewrite.
constexpr int OfferedIndexRole = Qt::UserRole;

// A row of the order, ticked: dragged as a whole, never a place to drop another row into.
QListWidgetItem *orderRow(const QString &label, int offeredIndex)
{
    auto *row = new QListWidgetItem(label);
    row->setData(OfferedIndexRole, offeredIndex);
    row->setFlags((row->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled) & ~Qt::ItemIsDropEnabled);
    row->setCheckState(Qt::Checked);
    return row;
}
} // namespace

FitToRadioDialog::FitToRadioDialog(const DataModule &dm, std::optional<qint32> myId, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_offered(FitPriority::offered(dm.config))
{
    const InterfaceTexts &texts = dm.texts;
    setObjectName(QStringLiteral("FFitToRadio"));
    setWindowTitle(texts.fitTitleText);

    const auto count = [&texts](qint64 n) {
        return CountFormat::format(texts.fitCountPattern, n);
    };
    auto *capacity = new QLabel(
        texts.fitCapacityText.arg(dm.profile.name, count(dm.profile.maxRecords), count(dm.contacts.count())),
        this);
    capacity->setObjectName(QStringLiteral("lbFitCapacity"));
    auto *hint = new QLabel(texts.fitOrderHintText, this);
    hint->setObjectName(QStringLiteral("lbFitOrderHint"));
    hint->setWordWrap(true);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstFitPriority"));
    m_list->setDragDropMode(QAbstractItemView::InternalMove);
    m_list->setDefaultDropAction(Qt::MoveAction);
    for (int i = 0; i < m_offered.size(); ++i) {
        m_list->addItem(orderRow(FitPriority::label(m_offered[i], texts), i));
    }

    m_myId = new QLineEdit(this);
    m_myId->setObjectName(QStringLiteral("edFitMyId"));
    // Typing is held to 0 up to 2147483647, the top of qint32. The box can still be empty, which
    // myId() reports as no ID.
    m_myId->setValidator(new QIntValidator(0, std::numeric_limits<qint32>::max(), m_myId));
    if (myId)
        m_myId->setText(QString::number(*myId));
    auto *idRow = new QFormLayout;
    idRow->addRow(texts.fitMyIdText, m_myId);
    // A single group (country code) to place in the order, as a region is.
    auto *group = new QLineEdit(this);
    group->setObjectName(QStringLiteral("edFitGroup"));
    group->setValidator(new QIntValidator(0, 999, group));
    auto *addGroup = new QPushButton(texts.fitAddGroupText, this);
    addGroup->setObjectName(QStringLiteral("btnFitAddGroup"));
    auto *groupRow = new QHBoxLayout;
    groupRow->addWidget(group);
    groupRow->addWidget(addGroup);
    idRow->addRow(QString(), groupRow);

    m_figure = new QLabel(this);
    m_figure->setObjectName(QStringLiteral("lbFitFigure"));
    m_figure->setWordWrap(true);

    auto *apply = new QPushButton(texts.fitApplyText, this);
    apply->setObjectName(QStringLiteral("btnFitApply"));
    apply->setDefault(true);
    auto *saveAs = new QPushButton(texts.fitSaveAsText, this);
    saveAs->setObjectName(QStringLiteral("btnFitSaveAs"));
    auto *cancel = new QPushButton(texts.text(u"Button", u"btnCancel"), this);
    cancel->setObjectName(QStringLiteral("btnFitCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(apply);
    buttons->addWidget(saveAs);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(capacity);
    layout->addWidget(hint);
    layout->addWidget(m_list, 1);
    layout->addLayout(idRow);
    layout->addWidget(m_figure);
    layout->addLayout(buttons);

    connect(apply, &QPushButton::clicked, this, [this] { finish(Choice::Apply); });
    connect(saveAs, &QPushButton::clicked, this, [this] { finish(Choice::SaveAs); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Text that doesn't convert, an empty box included, adds nothing; the box is emptied either
    // way, ready for the next group.
    connect(addGroup, &QPushButton::clicked, this, [this, group] {
        bool ok = false;
        const qint32 number = group->text().toInt(&ok);
        if (ok)
            addGroupItem(number);
        group->clear();
    });
    // A drag moves rows in the model; a tick changes an item; both change what fits.
    connect(m_list->model(), &QAbstractItemModel::rowsMoved, this, &FitToRadioDialog::refigure);
    connect(m_list, &QListWidget::itemChanged, this, &FitToRadioDialog::refigure);
    connect(m_myId, &QLineEdit::textChanged, this, &FitToRadioDialog::refigure);
    resize(520, 480);
    // The signals were connected after the rows and the ID were filled in, so nothing has been
    // counted yet; this call makes the first fit and figure.
    refigure();
}

FitToRadioDialog::~FitToRadioDialog() = default;

// Appends to m_offered but shows the row on top: with four items offered, the new one gets index 4
// and goes to row 0, and the indexes stored in the other rows stay valid. A group already offered
// stays where it is, ticked or not.
void FitToRadioDialog::addGroupItem(qint32 group)
{
    const FitPriority::Item item = FitPriority::group(group);
    if (m_offered.contains(item))
        return;
    m_offered << item;
    // First, where a user adding it most likely wants it; a drag moves it on.
    {
        // Silences the list widget only; its model is a separate object and still tells the view
        // about the new row.
        const QSignalBlocker quiet(m_list);
        m_list->insertItem(0, orderRow(FitPriority::label(item, m_dm.texts), int(m_offered.size()) - 1));
    }
    refigure();
}

// Walks the rows from top to bottom, so the dragged order becomes the priority order. With nothing
// ticked the result is empty.
FitPriority::Items FitToRadioDialog::items() const
{
    FitPriority::Items items;
    for (int row = 0; row < m_list->count(); ++row) {
        const QListWidgetItem *item = m_list->item(row);
        if (item->checkState() == Qt::Checked)
            items << m_offered.at(item->data(OfferedIndexRole).toInt());
    }
    return items;
}

std::optional<qint32> FitToRadioDialog::myId() const
{
    bool ok = false;
    // Zero converts and so counts as an ID; only text that doesn't convert gives none.
    const qint32 id = m_myId->text().toInt(&ok);
    return ok ? std::optional<qint32>(id) : std::nullopt;
}

void FitToRadioDialog::refigure()
{
    // The keys are read once; only a new ID of the user's makes a new fit.
    if (!m_fit || m_fitMyId != myId()) {
        // The ID is stored with the fit made for it, so the next call can tell whether the fit
        // still holds. The first call has no fit yet and makes one even when no ID is given.
        m_fitMyId = myId();
        m_fit = std::make_unique<ContactFit>(m_dm.contacts, m_fitMyId);
    }
    const InterfaceTexts &texts = m_dm.texts;
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem *item = m_list->item(row);
        const FitPriority::Item &offered = m_offered.at(item->data(OfferedIndexRole).toInt());
        if (offered.kind != FitPriority::Item::Kind::Nearest)
            continue;
        // Only the label of a nearest item depends on the user's ID: it gains the extra text while
        // there is none and loses it once one is typed.
        const QString label = FitPriority::label(offered, texts) +
                              (m_fitMyId ? QString() : QStringLiteral(" ") + texts.fitNoMyIdText);
        if (item->text() != label) {
            // setText() makes the list emit itemChanged, which is connected to this very method;
            // without the blocker it would call itself again.
            const QSignalBlocker quiet(m_list);
            item->setText(label);
        }
    }
    const FitPriority::Items chosen = items();
    m_figure->setText(ContactFit::summaryText(m_fit->count(chosen, m_dm.profile.maxRecords), chosen, texts));
}

// Cancel doesn't come through here, so m_choice then keeps its initial value. The choice is stored
// before accept(), so it is in place when the dialog reports its result.
void FitToRadioDialog::finish(Choice choice)
{
    m_choice = choice;
    accept();
}
