/*
 * Edits one contact through a RecordEditSession: the constructor builds the editors, starts the
 * session and fills them from the table's current contact. User changes colour the editor and mark
 * the session as changed; the dialog's own filling does neither. Save passes all values to the
 * session at once, while each other way out cancels it. m_closing records that the session has
 * been dealt with, so that the destructor does not cancel it again. The list m_editors holds the
 * editors in the order they were added, which sets both the Tab order and the Enter ring.
 */
#include "gui/dialogs/ContactEditDialog.h"

#include "core/interaction/Interaction.h"
#include "core/model/ContactField.h"
#include "core/model/DataModule.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QToolTip>
#include <QTreeView>
#include <QVBoxLayout>

const QColor ContactEditDialog::changedColor(Qt::yellow);

namespace {
const QColor editorTextColor(0x80, 0x00, 0x00);

// The look of an editor: the information background while untouched, bright yellow once changed.
void paintEditor(QWidget *editor, const QColor &background)
{
    // Starting from the editor's own palette keeps the roles not set here.
    QPalette palette = editor->palette();
    // Line edits and combo boxes draw their background from different roles, so all three get the
    // same colour.
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Button, QPalette::Window})
        palette.setColor(role, background);
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
        palette.setColor(role, editorTextColor);
    editor->setPalette(palette);
    // Has the widget fill its own background with the Window colour set above.
    editor->setAutoFillBackground(true);
}

void selectCode(QComboBox *box, std::optional<qint32> code)
{
    // A missing code and one that is not in the list both give -1, which shows the box empty. With
    // codes 0, 1 and 2 in the list, 2 selects its row and 7 selects nothing.
    box->setCurrentIndex(code ? box->findData(*code) : -1);
}

std::optional<qint32> chosenCode(const QComboBox *box)
{
    // With no entry selected the data is invalid, which keeps "no code" apart from code 0.
    const QVariant data = box->currentData();
    return data.isValid() ? std::optional<qint32>(data.toInt()) : std::nullopt;
}
} // namespace

ContactEditDialog::ContactEditDialog(DataModule &dm, Interaction &ui, Purpose purpose, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_ui(ui), m_session(dm.contacts)
{
    setObjectName(QStringLiteral("FDCLEdit"));
    setWindowTitle(purpose == Purpose::Insert ? dm.texts.insertWindowTitle : dm.texts.editWindowTitle);
    setModal(true);

    const InterfaceTexts &texts = dm.texts;
    const auto label = [&texts](const char16_t *key) {
        return texts.text(u"Label", key);
    };
    auto *layout = new QVBoxLayout(this);
    m_form = new QGridLayout;
    layout->addLayout(m_form);

    // The order of these calls is the order of the rows, of Tab and of Enter, so moving one moves
    // the field in all three.
    m_idEdit = addText("txDclIDEdit", "lbEditID", QStringLiteral("TG/DMR ID:"));
    m_callAlertBox = addChoice("cbDclCallAlertEdit", "lbEditCAlert", label(u"lbEditCAlert"),
                               texts.text(u"ComboBox", u"cbDclCallAlertEdit"), dm.callAlerts);
    m_firstNameEdit = addText("txDclName1Edit", "lbEditName1", label(u"lbEditName1"));
    m_lastNameEdit = addText("txDclName2Edit", "lbEditName2", label(u"lbEditName2"));
    m_cityEdit = addText("txDclCityEdit", "lbEditCity", label(u"lbEditCity"));
    m_callTypeBox = addChoice("cbDclCallTypeEdit", "lbEditCType", label(u"lbEditCType"),
                              texts.text(u"ComboBox", u"cbDclCallTypeEdit"), dm.callTypes);
    m_callSignEdit = addText("txDclCallSignEdit", "lbEditCSign", label(u"lbEditCSign"));
    m_stateEdit = addText("txDclStateEdit", "lbEditState", label(u"lbEditState"));
    m_countryEdit = addText("txDclCountryEdit", "lbEditCountry", label(u"lbEditCountry"));
    m_remarksEdit = addText("txDclRemarksEdit", "lbEditRemarks", label(u"lbEditRemarks"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_saveButton = new QPushButton(texts.text(u"Button", u"btnSave"), this);
    m_saveButton->setObjectName(QStringLiteral("btnSave"));
    m_cancelButton = new QPushButton(texts.text(u"Button", u"btnCancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("btnCancel"));
    // Tab goes from the last editor to Save and back to the ID, never to Cancel by accident.
    m_cancelButton->setFocusPolicy(Qt::ClickFocus);
    // Enter belongs to the editor ring, not to a default button (which would also be drawn as the one Enter
    // presses); on Save, reached by Tab, it presses Save (eventFilter).
    for (QPushButton *button : {m_saveButton, m_cancelButton}) {
        button->setAutoDefault(false);
        button->setDefault(false);
        buttons->addWidget(button);
    }
    // The editors get this filter in addText() and addChoice(); Save needs it too for its Enter
    // key.
    m_saveButton->installEventFilter(this);
    layout->addLayout(buttons);
    connect(m_saveButton, &QPushButton::clicked, this, &ContactEditDialog::save);
    connect(m_cancelButton, &QPushButton::clicked, this, &ContactEditDialog::cancel);

    // Links each editor to the next: ten editors make nine links, and the last one is then linked
    // to Save.
    for (int i = 0; i + 1 < m_editors.size(); ++i)
        setTabOrder(m_editors.at(i), m_editors.at(i + 1));
    setTabOrder(m_editors.last(), m_saveButton);

    // The session is started before the editors are filled, because loadCurrent() shows whichever
    // contact is current in the table at that moment.
    if (purpose == Purpose::Insert)
        m_session.beginInsert();
    else
        m_session.beginEdit();
    loadCurrent();
    m_idEdit->setFocus();
}

ContactEditDialog::~ContactEditDialog()
{
    // A dialog destroyed while still open leaves no contact half edited.
    if (!m_closing)
        m_session.cancel();
}

QLineEdit *ContactEditDialog::addText(const char *name, const char *labelName, const QString &label)
{
    auto *editor = new QLineEdit(this);
    editor->setObjectName(QLatin1String(name));
    auto *caption = new QLabel(label, this);
    caption->setObjectName(QLatin1String(labelName));
    caption->setBuddy(editor);
    // Read once before anything is added, so that caption and editor land in the same new row.
    const int row = m_form->rowCount();
    m_form->addWidget(caption, row, 0);
    m_form->addWidget(editor, row, 1);
    editor->setMinimumWidth(fontMetrics().averageCharWidth() * 32);
    paintEditor(editor, QToolTip::palette().color(QPalette::ToolTipBase));
    editor->installEventFilter(this);
    // textEdited comes only from the user's typing and not from setText(), so loadCurrent() marks
    // nothing as changed.
    connect(editor, &QLineEdit::textEdited, this, [this, editor] { editorChanged(editor); });
    m_editors.append(editor);
    return editor;
}

QComboBox *ContactEditDialog::addChoice(const char *name, const char *labelName, const QString &label,
                                        const QString &heading, const CodeNameTable &codes)
{
    auto *box = new QComboBox(this);
    box->setObjectName(QLatin1String(name));
    // The open list carries a heading naming what is chosen, as a one-column table.
    auto *model = new QStandardItemModel(0, 1, box);
    model->setHorizontalHeaderLabels({heading});
    auto *view = new QTreeView(box);
    // The entries have no children, so the space for expand arrows is dropped.
    view->setRootIsDecorated(false);
    view->setHeaderHidden(false);
    view->header()->setStretchLastSection(true);
    box->setModel(model);
    box->setView(view);
    // The code is stored as the entry's data, where selectCode() and chosenCode() look for it; the
    // name is only what is shown.
    for (int i = 0; i < codes.count(); ++i)
        box->addItem(codes.row(i).name, codes.row(i).id);
    // A combo box selects its first entry when filled from empty. This clears it, so that a
    // contact without a code does not seem to have one.
    box->setCurrentIndex(-1);
    auto *caption = new QLabel(label, this);
    caption->setObjectName(QLatin1String(labelName));
    caption->setBuddy(box);
    const int row = m_form->rowCount();
    m_form->addWidget(caption, row, 0);
    m_form->addWidget(box, row, 1);
    paintEditor(box, QToolTip::palette().color(QPalette::ToolTipBase));
    box->installEventFilter(this);
    // Unlike textEdited, this signal also comes when code sets the index, hence the test for focus
    // or an open list.
    connect(box, &QComboBox::currentIndexChanged, this, [this, box] {
        // Only the user's choice counts, not the dialog filling in the contact.
        if (box->hasFocus() || box->view()->isVisible())
            editorChanged(box);
    });
    m_editors.append(box);
    return box;
}

void ContactEditDialog::loadCurrent()
{
    const Contact contact = m_dm.contacts.current();
    // A contact without an ID shows an empty editor and not a 0.
    m_idEdit->setText(contact.id ? QString::number(*contact.id) : QString());
    selectCode(m_callAlertBox, contact.callAlert);
    m_firstNameEdit->setText(contact.firstName);
    m_lastNameEdit->setText(contact.lastName);
    m_cityEdit->setText(contact.city);
    selectCode(m_callTypeBox, contact.callType);
    m_callSignEdit->setText(contact.callSign);
    m_stateEdit->setText(contact.state);
    m_countryEdit->setText(contact.country);
    m_remarksEdit->setText(contact.remarks);
}

RecordEditSession::Values ContactEditDialog::values() const
{
    // The values are matched by position, so their order must follow the members of
    // RecordEditSession::Values.
    return {m_idEdit->text(),       chosenCode(m_callAlertBox), m_firstNameEdit->text(),
            m_lastNameEdit->text(), m_cityEdit->text(),         chosenCode(m_callTypeBox),
            m_callSignEdit->text(), m_stateEdit->text(),        m_countryEdit->text(),
            m_remarksEdit->text()};
}

void ContactEditDialog::editorChanged(QWidget *editor)
{
    // The colour is not taken back: typing the old text again leaves the editor yellow and the
    // session marked.
    paintEditor(editor, changedColor);
    m_session.markChanged();
}

void ContactEditDialog::save()
{
    switch (m_session.save(values())) {
    case RecordEditSession::SaveResult::Saved:
        break;
    case RecordEditSession::SaveResult::InvalidId:
        m_ui.showMessage(RecordEditSession::saveErrorText(), Interaction::MessageKind::Error);
        break;
    case RecordEditSession::SaveResult::IdTaken:
        // What was typed stays; the ID is ready to be typed over.
        m_ui.showMessage(m_session.idTakenText(m_dm.texts), Interaction::MessageKind::Error);
        m_idEdit->setFocus(Qt::OtherFocusReason);
        m_idEdit->selectAll();
        // Leaves before m_closing is set, so the session stays open for another try and is still
        // cancelled if the dialog is closed or destroyed.
        return;
    }
    // Set before accept(), so that the destructor leaves the finished session alone.
    m_closing = true;
    accept();
}

void ContactEditDialog::cancel()
{
    // The work is in reject(), which keeps a single path for all ways of giving up.
    reject();
}

void ContactEditDialog::reject()
{
    // Escape and the window's close button end the dialog as Cancel does.
    m_closing = true;
    // The session is cancelled before the base class closes the dialog and sends its signals, so
    // whoever reacts to them finds the edit already ended.
    m_session.cancel();
    QDialog::reject();
}

bool ContactEditDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Return is the main key and Enter the one on the keypad; both count. Returning true stops
        // the key from going any further.
        if (watched == m_saveButton && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            m_saveButton->click();
            return true;
        }
        // Save is not in the list and gives -1, as does a watched object that is no widget, so
        // other keys and objects fall through to the base class.
        const int index = m_editors.indexOf(qobject_cast<QWidget *>(watched));
        if (index >= 0 && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            // An open list takes Enter as the pick of its highlighted entry.
            if (auto *box = qobject_cast<QComboBox *>(watched); box && box->view()->isVisible())
                return QDialog::eventFilter(watched, event);
            // The remainder closes the ring: with ten editors, index 9 leads to 0. Focus given
            // with the Tab reason makes a line edit select its text, so typing replaces it.
            m_editors.at((index + 1) % m_editors.size())->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ContactEditDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Without a parent the dialog stays where it was placed.
    if (QWidget *owner = parentWidget()) {
        QRect frame = frameGeometry();
        // Centres on the owner's top-level window, as the owner itself may be a widget inside one.
        // Frames are used on both sides, since move() places a window by its frame's corner.
        frame.moveCenter(owner->window()->frameGeometry().center());
        move(frame.topLeft());
    }
}
