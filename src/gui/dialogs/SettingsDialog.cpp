/*
 * Builds one line editor per connection setting and hands the typed texts to
 * ConnectionSettingsCommands when the user presses OK. The editors, the values read at opening and
 * the list from fields() share one order, and an index into one is used for the others. accept()
 * closes the dialog only if the commands accept the values; otherwise it leads the user back to
 * the field at fault. Browsing only fills in a box, so its choice takes effect through OK like
 * typed text.
 */
#include "gui/dialogs/SettingsDialog.h"

#include "core/interaction/Interaction.h"
#include "core/model/DataModule.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Wide enough for an address with a path, so most show whole.
constexpr int EditorMinimumWidth = 460;
} // namespace

// The values are read once, before the editors exist: they fill the boxes here and later tell
// apply() what the dialog started from.
SettingsDialog::SettingsDialog(DataModule &dm, Interaction &ui, ConnectionSettingsCommands &commands,
                               const QString &authorityFile, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_ui(ui), m_commands(commands), m_before(commands.current(authorityFile))
{
    using Kind = ConnectionSettingsCommands::Kind;
    setObjectName(QStringLiteral("FSettings"));
    setWindowTitle(dm.texts.text(u"Window", u"setWndSettings"));
    setModal(true);

    auto *web = new QGroupBox(dm.texts.text(u"Label", u"setLbWeb"), this);
    web->setObjectName(QStringLiteral("grpSetWeb"));
    auto *webForm = new QFormLayout(web);
    auto *regions = new QGroupBox(dm.texts.text(u"Label", u"setLbRegions"), this);
    regions->setObjectName(QStringLiteral("grpSetRegions"));
    auto *regionForm = new QFormLayout(regions);

    const QList<ConnectionSettingsCommands::Field> &fields = ConnectionSettingsCommands::fields();
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const ConnectionSettingsCommands::Field &field = fields[i];
        auto *editor = new QLineEdit(m_before.at(i), this);
        editor->setObjectName(field.editorName);
        editor->setMinimumWidth(EditorMinimumWidth);
        // A long region list shows its first groups, not its last.
        editor->setCursorPosition(0);
        // Must run once per field and in the order of fields(), since accept() and
        // browseAuthority() find an editor by its field's index.
        m_editors.append(editor);
        const QString caption = commands.caption(field) + u':';
        if (field.kind == Kind::RegionList) {
            regionForm->addRow(caption, editor);
        } else if (field.kind == Kind::Address) {
            webForm->addRow(caption, editor);
        } else {
            // Any kind other than a region list or an address gets a Browse button, and its row
            // goes in the web box.
            auto *row = new QHBoxLayout;
            row->addWidget(editor, 1);
            auto *browse = new QPushButton(dm.texts.text(u"Button", u"setBtnBrowse"), this);
            browse->setObjectName(QStringLiteral("btnSetCaBrowse"));
            row->addWidget(browse);
            connect(browse, &QPushButton::clicked, this, &SettingsDialog::browseAuthority);
            webForm->addRow(caption, row);
        }
    }

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(dm.texts.text(u"Button", u"setBtnOk"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnSetOk"));
    ok->setDefault(true);
    QPushButton *cancel =
        buttons->addButton(dm.texts.text(u"Button", u"btnCancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnSetCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &SettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SettingsDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(web);
    layout->addWidget(regions);
    layout->addWidget(buttons);
}

// Overrides QDialog::accept() so that OK can be refused: returning without calling the base method
// leaves the dialog open.
void SettingsDialog::accept()
{
    ConnectionSettingsCommands::Values typed;
    for (const QLineEdit *editor : std::as_const(m_editors))
        typed.append(editor->text());
    const ConnectionSettingsCommands::Outcome outcome = m_commands.apply(m_before, typed);
    if (!outcome.accepted) {
        // value() gives a null pointer for an index outside the list, so a refusal that names no
        // editor just leaves the dialog open.
        if (QLineEdit *wrong = m_editors.value(outcome.firstWrong)) {
            wrong->setFocus();
            wrong->selectAll();
        }
        return;
    }
    // Reached only once the values are accepted, so a refused or cancelled dialog leaves
    // m_authorityFile empty.
    m_authorityFile = outcome.authorityFile;
    QDialog::accept();
}

void SettingsDialog::browseAuthority()
{
    QLineEdit *editor = m_editors.at(ConnectionSettingsCommands::authorityField());
    const QString current = editor->text().trimmed();
    // Starts in the folder of the file already entered: /a/b/ca.pem opens /a/b. An empty box
    // passes on an empty folder.
    const QString chosen = m_ui.openFileName(
        m_dm.texts.caFileFilter, current.isEmpty() ? QString() : QFileInfo(current).absolutePath());
    // An empty answer means no file was chosen, and the box keeps its text.
    if (!chosen.isEmpty())
        editor->setText(chosen);
}
