// The window's plain building blocks: a named panel, a column without margins or spacing, and a
// label of one elided line.
#pragma once

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>

namespace quorvel {

inline QWidget* MakePanel(const char* name, QWidget* parent) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(QLatin1String(name));
  return panel;
}

inline QVBoxLayout* TightColumn(QWidget* panel) {
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return layout;
}

// One line whatever the text holds, so the fields around it keep their place: a text wider than
// the label ends in "…" (the tool tip is the place for all of it).
class ElidedLine final : public QLabel {
 public:
  explicit ElidedLine(QWidget* parent) : QLabel(parent) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QRect area = contentsRect().adjusted(3, 0, -3, 0);
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
  }
};

}  // namespace quorvel
