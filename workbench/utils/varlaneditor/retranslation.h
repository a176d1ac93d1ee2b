// retranslation.h: retranslating a form on a change of interface language without losing
// the choices made in its combo boxes.
#pragma once

#include <QComboBox>
#include <QWidget>
#include <utility>
#include <vector>

/// Runs `retranslate` (a form's retranslateUi) over `root`; every combo box under `root`
/// keeps the index it had, which refilling its texts would otherwise reset.
template <class Retranslate>
void retranslateKeepingChoices(QWidget* root, Retranslate retranslate) {
  std::vector<std::pair<QComboBox*, int>> indexes;
  for (QComboBox* box : root->findChildren<QComboBox*>()) indexes.emplace_back(box, box->currentIndex());
  retranslate();
  for (auto& [box, index] : indexes) box->setCurrentIndex(index);
}
