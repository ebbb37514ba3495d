/*
 * Builds a fixed-size modal box from positions given in twips, then corrects the layout for the
 * fonts really in use. The constructor does it all in two passes: it first creates the labels,
 * links and button at their designed places, then measures the texts and moves or widens what does
 * not fit. The order of the second pass matters, since the growth of the information text shifts
 * everything below it and adds to the height that is fixed at the end. Child widgets belong to the
 * dialog, so the stored link pointers need no deleting.
 */
#include "app/AboutDialog.h"

#include "common/DateText.h"
#include "common/LinkLabel.h"
#include "common/ProductInfo.h"
#include "common/Twips.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

using common::toPixels;

// The parent owns the returned label. Plain text format keeps Qt from treating a text as markup,
// and top alignment is added to whatever horizontal alignment the caller asks for.
QLabel* addLabel(QWidget* parent, const char* name, const QString& text, QRect place, Qt::Alignment align)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(align | Qt::AlignTop);
    label->setGeometry(place);
    return label;
}

} // namespace

QString AboutDialog::versionText()
{
    return common::programName() + QLatin1Char(' ') + QString::number(VANTORIS_VERSION_MAJOR) + QLatin1Char('.')
        + QString::number(VANTORIS_VERSION_MINOR);
}

// CustomizeWindowHint switches off the default window decorations, leaving just the title and
// close button named here.
AboutDialog::AboutDialog(const QDate& databaseDate, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Olmar Vantoris Offline"));
    setModal(true);

    QLabel* version =
        addLabel(this, "lblVersion", versionText(), toPixels({495, 60, 3195, 255}), Qt::AlignHCenter);
    QFont versionFont(QStringLiteral("Arial"));
    versionFont.setPointSizeF(8.25);
    versionFont.setBold(true);
    version->setFont(versionFont);

    QLabel* dateCaption = addLabel(this, "Label1", QStringLiteral("Database Date:"),
                                   toPixels({240, 570, 1305, 255}), Qt::AlignLeft);
    QLabel* date = addLabel(this, "lblDate", common::formatDisplayDate(databaseDate),
                            toPixels({1650, 570, 1305, 255}), Qt::AlignLeft);
    date->adjustSize();
    QLabel* info = addLabel(this, "Label2_0",
                            QStringLiteral("For futher information about Vantoris, support and to download the "
                                           "latest database visit our web site:"),
                            toPixels({255, 1230, 3615, 435}), Qt::AlignHCenter);
    // Wrapping has to be on before heightForWidth is asked below, as that is what makes the height
    // depend on the width.
    info->setWordWrap(true);
    addLabel(this, "Label2_1", QStringLiteral("For information about Olmar visit:"),
             toPixels({240, 2250, 3615, 255}), Qt::AlignHCenter);
    addLabel(this, "Label2_2", QStringLiteral("Developed by "), toPixels({210, 3030, 1275, 255}),
             Qt::AlignRight);

    // The place is already in pixels; the alignment also decides below how a link that is too
    // narrow gets widened.
    struct LinkSpec {
        QString caption;
        QString target;
        QRect place;
        Qt::Alignment align;
    };
    const LinkSpec links[] = {
        {common::productWebSite(), common::productWebSite(), toPixels({855, 1770, 2415, 255}),
         Qt::AlignHCenter},
        {common::organisationWebSite(), common::organisationWebSite(), toPixels({855, 2550, 2415, 255}),
         Qt::AlignHCenter},
        {QStringLiteral("Quenderly"), common::makerWebSite(), toPixels({1530, 3030, 2415, 255}),
         Qt::AlignLeft},
    };
    for (int i = 0; i < 3; ++i) {
        auto* link = new common::LinkLabel(links[i].caption, links[i].target, this);
        link->setObjectName(QStringLiteral("lblURL_%1").arg(i));
        link->setAlignment(links[i].align | Qt::AlignTop);
        link->setGeometry(links[i].place);
        m_links.append(link);
    }
    // This link's caption is a name and not its address, so the tooltip shows where it leads.
    m_links.at(2)->setToolTip(common::makerWebSite());

    // Lies outside the visible area: never seen, but Enter and Esc still close the box through it.
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    // The left edge at 4500 twips lies beyond the dialog's width of 4170.
    ok->setGeometry(toPixels({4500, 1860, 390, 345}));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // The designed boxes suit a narrow system font; a wider one must not clip a text.
    const int width = toPixels(4170);
    int height = toPixels(3420);
    dateCaption->adjustSize();
    // Keeps at least a small gap after the caption. The date moves right when the caption has
    // grown into it, but never left of its designed place.
    date->move(std::max(date->x(), dateCaption->geometry().right() + 6), date->y());
    // Extra pixels the wrapped text needs: 45 needed in a box of 29 gives 16, while a text that
    // fits gives 0, so the box never shrinks.
    const int grow = std::max(0, info->heightForWidth(info->width()) - info->height());
    info->resize(info->width(), info->height() + grow);
    // Shifts whatever starts below the information text by the same amount, which keeps the
    // designed gaps. The text itself is not below its own top and stays put.
    for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (w != ok && w->y() > info->y())
            w->move(w->x(), w->y() + grow);
    }
    height += grow;
    for (common::LinkLabel* link : m_links) {
        const int needed = link->sizeHint().width();
        if (needed > link->width()) {
            // Used for left-aligned links, which keep their left edge and stop 4 pixels short of
            // the right border. Centred ones are centred anew with at least 4 pixels on both
            // sides: in a width of 278, a needed 300 becomes 270 at x = 4.
            const int w = std::min(needed, width - link->x() - 4);
            if (link->alignment() & Qt::AlignHCenter)
                link->setGeometry((width - std::min(needed, width - 8)) / 2, link->y(), std::min(needed, width - 8),
                                  link->height());
            else
                link->resize(w, link->height());
        }
    }
    setFixedSize(width, height);
}
