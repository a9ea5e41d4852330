// The window's plain building blocks: a named panel and a column without margins or spacing.
#pragma once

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

}  // namespace quorvel
