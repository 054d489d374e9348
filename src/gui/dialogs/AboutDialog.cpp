/*
 * Builds the whole About box in its constructor: one rich-text label with versions, licence and
 * data folder, above a Close button. Both links in the label, the licence page and the folder, are
 * handed to a replaceable opener function.
 */
#include "gui/dialogs/AboutDialog.h"

#include "core/lang/InterfaceTexts.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr char LicenceAddress[] = "https://www.gnu.org/licenses/gpl-3.0.html";

QString link(const QString &address, const QString &text)
{
    // Both parts are escaped, so a quote or an angle bracket in a folder path cannot end the
    // attribute or start a tag.
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(address.toHtmlEscaped(), text.toHtmlEscaped());
}
} // namespace

// A relative data folder is resolved against the current directory, both for the link and for the
// path shown.
AboutDialog::AboutDialog(const InterfaceTexts &texts, const QString &dataFolder, QWidget *parent)
    : QDialog(parent), m_folderUrl(QUrl::fromLocalFile(QDir(dataFolder).absolutePath())),
      m_openUrl([](const QUrl &url) { return QDesktopServices::openUrl(url); })
{
    setObjectName(QStringLiteral("FAbout"));
    setWindowTitle(texts.text(u"Window", u"mnuAboutTitle"));
    const auto label = [&texts](QStringView key) {
        return texts.text(u"Label", key);
    };

    auto *text = new QLabel(this);
    text->setObjectName(QStringLiteral("lbAboutText"));
    text->setTextFormat(Qt::RichText);
    text->setWordWrap(true);
    // Links go through m_openUrl, so that a test opens no browser or file manager.
    text->setOpenExternalLinks(false);
    // Lets the text be selected and the links be reached by mouse and by keyboard.
    text->setTextInteractionFlags(Qt::TextBrowserInteraction);
    const QString folder = QDir::toNativeSeparators(QDir(dataFolder).absolutePath());
    // All seven values go into one arg() call, which fills the places in a single pass: a folder
    // name containing %1 stays as it is. The Qt version line gets the running version first and
    // the one built with second.
    text->setText(QStringLiteral("<h2>Velmora</h2><p>%1</p><p>%2<br>%3</p><p>%4</p><p>%5<br>%6<br>%7</p>")
                      .arg(label(u"mnuAboutVersion").arg(QStringLiteral(VELMORA_VERSION)).toHtmlEscaped(),
                           label(u"mnuAboutLicence").toHtmlEscaped(),
                           link(QLatin1String(LicenceAddress), QLatin1String(LicenceAddress)),
                           label(u"mnuAboutQtVersion")
                               .arg(QString::fromLatin1(qVersion()), QStringLiteral(QT_VERSION_STR))
                               .toHtmlEscaped(),
                           label(u"mnuAboutDataFolder").toHtmlEscaped(), folder.toHtmlEscaped(),
                           link(m_folderUrl.toString(), label(u"mnuAboutOpenFolder"))));
    // m_openUrl is looked up at the click, so an opener set after construction is used too.
    connect(text, &QLabel::linkActivated, this, [this](const QString &address) { m_openUrl(QUrl(address)); });

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton *close = buttons->button(QDialogButtonBox::Close);
    close->setObjectName(QStringLiteral("btnAboutClose"));
    close->setText(texts.text(u"Button", u"mnuClose"));
    // The Close button has the reject role, so pressing it arrives as rejected() and not as
    // accepted().
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(buttons);
    setMinimumWidth(420);
}
