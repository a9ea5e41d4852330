// The about box: title, version of the build, contact links and the support picture.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace quorvel {

class Prompts;

// A label that reports a click.
class TClickLabel : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;
 Q_SIGNALS:
  void Clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

class Tfrm_about : public QDialog {
  Q_OBJECT
 public:
  Tfrm_about(Prompts& prompts, QWidget* parent = nullptr);

  QLabel* lblName = nullptr;
  QLabel* lbl_Verze = nullptr;
  TClickLabel* Image1 = nullptr;
  TClickLabel* Label3 = nullptr;  // web address
  TClickLabel* Label4 = nullptr;  // e-mail address
  QPushButton* Button1 = nullptr;

 private:
  void FormCreate() const;
  void Label3Click();
  void Label4Click();
  void Image1Click();

  Prompts& prompts_;
};

}  // namespace quorvel
