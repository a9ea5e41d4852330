/*
 * Builds the fixed-size about box by placing translucent labels at pixel coordinates on a white
 * background, then fills in the program name and version. `TClickLabel` turns a left-button
 * release over itself into `Clicked`. The picture and the two link labels connect that signal to
 * handlers that pass a URL to `Prompts::OpenUrl`.
 */
#include "ui/ufrm_about.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>

#include "quorvel_version.h"
#include "ui/about_contacts.h"
#include "ui/prompts.h"
#include "ui/ui_text.h"

namespace quorvel {

// The base handler runs first. `Clicked` fires only when the left button is released with the
// pointer still inside the label, so pressing and then dragging off the label cancels the click.
void TClickLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) Q_EMIT Clicked();
}

namespace {

// Copies `base` and sets a pixel size instead of a point size, so text sizes stay in the same unit
// as the hard-coded pixel geometry.
QFont PixelFont(const QFont& base, int pixels, bool bold) {
  QFont font = base;
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

// A template so one helper can place both plain `QLabel`s and `TClickLabel`s. The object name is
// set only when one is given, and the translucent background lets the dialog's white show through.
template <typename Label>
Label* Place(QWidget* parent, const QString& text, int left, int top, int width, int height,
             const char* name = nullptr) {
  auto* label = new Label(text, parent);
  if (name) label->setObjectName(QLatin1String(name));
  label->setAttribute(Qt::WA_TranslucentBackground);
  label->setGeometry(left, top, width, height);
  return label;
}

// A caption such as "E-Mail:" whose right edge stands just before its value.
QLabel* Caption(QWidget* parent, const char* text, int left, int top) {
  // Callers mark the text with `QT_TR_NOOP`, so it is translated here. `adjustSize` fits the label
  // to the translated text before `move` fixes its top-left corner.
  auto* label = new QLabel(Tfrm_about::tr(text), parent);
  label->setFont(PixelFont(parent->font(), 10, true));
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->adjustSize();
  label->move(left, top);
  return label;
}

// The link text is the raw UTF-8 constant and is never translated, because the click handlers read
// the address back from it. Sizing the label to its text keeps the clickable area no wider than
// the text.
TClickLabel* Link(QWidget* parent, const char* name, const char* text, int left, int top, int pixels) {
  auto* label = new TClickLabel(QString::fromUtf8(text), parent);
  label->setObjectName(QLatin1String(name));
  QFont font = PixelFont(parent->font(), pixels, false);
  font.setUnderline(true);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, Qt::blue);
  label->setPalette(palette);
  label->setCursor(Qt::PointingHandCursor);
  label->adjustSize();
  label->move(left, top);
  return label;
}

}  // namespace

// The dialog is 282 by 329 pixels and cannot be resized. Every control below is placed in absolute
// coordinates within that area.
Tfrm_about::Tfrm_about(Prompts& prompts, QWidget* parent) : QDialog(parent), prompts_(prompts) {
  setObjectName(QStringLiteral("frm_about"));
  setWindowTitle(tr("About"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(282, 329);
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::white);
  palette.setColor(QPalette::WindowText, Qt::black);
  setPalette(palette);
  QFont base(QStringLiteral("MS Sans Serif"));
  base.setStyleHint(QFont::SansSerif);
  base.setPixelSize(10);
  setFont(base);

  lblName = Place<QLabel>(this, QStringLiteral("Quorvel"), 8, 8, 265, 57, "lblName");
  QFont titleFont(QStringLiteral("Arial"));
  titleFont.setStyleHint(QFont::SansSerif);
  titleFont.setPixelSize(20);
  titleFont.setBold(true);
  lblName->setFont(titleFont);
  QPalette teal = lblName->palette();
  teal.setColor(QPalette::WindowText, QColor(0, 128, 128));
  lblName->setPalette(teal);
  lblName->setAlignment(Qt::AlignCenter);
  lblName->setWordWrap(true);

  lbl_Verze = Place<QLabel>(this, QString(), 24, 70, 233, 13, "lbl_Verze");
  lbl_Verze->setFont(PixelFont(base, 10, true));
  lbl_Verze->setAlignment(Qt::AlignCenter);

  // A translated line may be longer than the English one: it widens about the same centre.
  for (QLabel* line : {Place<QLabel>(this, tr(about::kFamilyLine), 65, 91, 151, 13),
                       Place<QLabel>(this, tr(about::kCreditLine), 102, 107, 76, 13)}) {
    line->setAlignment(Qt::AlignCenter);
    // For example, a 151-pixel label whose text needs 171 pixels moves from x 65 to 65 - (171 -
    // 151) / 2 = 55 and becomes 171 wide. Its centre stays at 140.5.
    const int needed = line->fontMetrics().horizontalAdvance(line->text()) + 4;
    if (needed > line->width())
      line->setGeometry(line->x() - (needed - line->width()) / 2, line->y(), needed, line->height());
  }

  Image1 = Place<TClickLabel>(this, QString(), 67, 138, 147, 47, "Image1");
  Image1->setPixmap(QPixmap(QStringLiteral(":/about/support.svg")));
  Image1->setCursor(Qt::PointingHandCursor);
  connect(Image1, &TClickLabel::Clicked, this, &Tfrm_about::Image1Click);

  // The messenger value is a plain label, not a link, so it has no click handler.
  Caption(this, QT_TR_NOOP("ICQ:"), 97, 211);
  Place<QLabel>(this, QString::fromUtf8(about::kMessenger), 126, 211, 120, 13, "lbl_Messenger");
  Caption(this, QT_TR_NOOP("E-Mail:"), 71, 226);
  Label4 = Link(this, "Label4", about::kEmail, 116, 226, 10);
  connect(Label4, &TClickLabel::Clicked, this, &Tfrm_about::Label4Click);
  Caption(this, QT_TR_NOOP("WWW:"), 61, 242);
  Label3 = Link(this, "Label3", about::kWeb, 107, 242, 11);
  connect(Label3, &TClickLabel::Clicked, this, &Tfrm_about::Label3Click);

  Button1 = new QPushButton(tr("Ok"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setGeometry(103, 270, 75, 25);
  Button1->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

  // Runs after every widget exists, because it writes into `lblName` and `lbl_Verze`. It replaces
  // the placeholder title with the application's name.
  FormCreate();
}

void Tfrm_about::FormCreate() const {
  lblName->setText(QCoreApplication::applicationName());
  lbl_Verze->setText(VersionLine(QStringLiteral(QUORVEL_VERSION)));
}

void Tfrm_about::Label3Click() {
  // The label's visible text is used as the URL as it stands, so the web constant must be a
  // complete address.
  prompts_.OpenUrl(QUrl(Label3->text()));
}

void Tfrm_about::Label4Click() {
  // Adds the mailto scheme to the shown address so the system opens a mail client instead of a
  // browser.
  prompts_.OpenUrl(QUrl(QStringLiteral("mailto:") + Label4->text()));
}

void Tfrm_about::Image1Click() {
  prompts_.OpenUrl(QUrl(QString::fromUtf8(about::kDonationPage)));
}

}  // namespace quorvel
