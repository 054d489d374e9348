#pragma once

#include "core/edit/RecordEditSession.h"

#include <QDialog>
#include <QList>

class CodeNameTable;
class Interaction;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QLineEdit;
class DataModule;

// The record dialog: one editor per field of the current contact (or of a new one), Save and Cancel. Enter
// walks the editors in a ring, so a contact can be typed in without the mouse, and presses Save once Tab has
// reached it; an editor the user changed turns bright yellow so the changes stand out before they are saved.
// A Save refused for an ID another contact has says who has it and keeps the dialog open with what was
// typed. Closing the window any other way than Save discards the changes.
class ContactEditDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Purpose
    {
        Edit,
        Insert
    };

    static const QColor changedColor;

    ContactEditDialog(DataModule &dm, Interaction &ui, Purpose purpose, QWidget *parent = nullptr);
    ~ContactEditDialog() override;

    RecordEditSession::Mode mode() const { return m_session.mode(); }
    // The editors in the order Enter walks them.
    const QList<QWidget *> &editors() const { return m_editors; }

    void save();
    void cancel();
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *addText(const char *name, const char *labelName, const QString &label);
    QComboBox *addChoice(const char *name, const char *labelName, const QString &label,
                         const QString &heading, const CodeNameTable &codes);
    void editorChanged(QWidget *editor);
    void loadCurrent();
    RecordEditSession::Values values() const;

    DataModule &m_dm;
    Interaction &m_ui;
    RecordEditSession m_session;
    bool m_closing = false;
    QList<QWidget *> m_editors;
    QGridLayout *m_form = nullptr;

    QLineEdit *m_idEdit = nullptr;
    QComboBox *m_callAlertBox = nullptr;
    QLineEdit *m_firstNameEdit = nullptr;
    QLineEdit *m_lastNameEdit = nullptr;
    QLineEdit *m_cityEdit = nullptr;
    QComboBox *m_callTypeBox = nullptr;
    QLineEdit *m_callSignEdit = nullptr;
    QLineEdit *m_stateEdit = nullptr;
    QLineEdit *m_countryEdit = nullptr;
    QLineEdit *m_remarksEdit = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
