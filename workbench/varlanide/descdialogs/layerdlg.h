// layerdlg.h: the editor of one graphic layer: its background image with the name of its
// file in the icon folder, the types it displays and its description.
#pragma once

#include <QByteArray>
#include <QVariantList>
#include <memory>

#include "varlanide/descdialogs/descdialog.h"

class CLayer;
class CVrlKB;

namespace Ui {
class LayerDlg;
}

/// Created once and kept; `setElt` shows a layer, OK checks the image and its file name and
/// writes the layer back.
class CLayerDlg : public CDescDialog {
  Q_OBJECT

 public:
  CLayerDlg(CVrlKB* kb, QWidget* parent = nullptr);
  ~CLayerDlg() override;

  /// Shows `layer`; called before each run. The type choices are those declared now.
  void setElt(CLayer* layer);
  /// Appends a displayed-type item `name`, edited with a combo box of the declared types.
  void addTypeItem(const QString& name);
  /// The image bytes being edited.
  const QByteArray& imageBytes() const { return image; }

  /// An image needs a file name and a file name needs an image; the name is a plain file
  /// name of the icon folder. Then writes the form into the layer and closes.
  void accept() override;
  /// Forgets the layer and closes.
  void reject() override;

 private slots:
  void on_addPushButton_clicked();
  void on_delPushButton_clicked();
  void on_browseImageToolButton_clicked();
  void on_delImageToolButton_clicked();

 private:
  QString titleText() const override;
  /// Shows the image bytes, or the default node picture when there are none.
  void showImage();

  std::unique_ptr<Ui::LayerDlg> ui;
  CVrlKB* kb;                 ///< Knowledge base, source of the type names; not owned.
  CLayer* layer = nullptr;    ///< Layer being edited, not owned; null after `reject`.
  QByteArray image;           ///< The whole image file being edited.
  QVariantList typeChoices;   ///< [3, names of the types declared in the text].
};
