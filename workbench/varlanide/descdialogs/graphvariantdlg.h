// graphvariantdlg.h: the editor of one graphic variant of a type: colours, line and link
// styles, icon, symbol, text expression, condition and visualisations, with the outside
// image and symbol editors.
#pragma once

#include <memory>
#include <vector>

#include "varlanide/descdialogs/descdialog.h"

class CGraphVariant;
class CVrlClass;
class CVrlKB;
class QAction;

namespace Ui {
class GraphVariantDlg;
}

/// Built for one run. Icon and symbol edits stay in the dialog's byte copies; the variant
/// changes only in `accept`, once its checks pass.
class CGraphVariantDlg : public CDescDialog {
  Q_OBJECT

 public:
  /// Shows `variant` of `owner` (its knowledge base and name are read here only), drawn as a
  /// node or a link; `defaultVariant` for the type's default representation.
  CGraphVariantDlg(CVrlClass* owner, CGraphVariant* variant, bool nodeShape, bool defaultVariant,
                   QWidget* parent = nullptr);
  ~CGraphVariantDlg() override;

  /// Checks the file name and the visualisations, writes every field back and closes.
  void accept() override;

 private slots:
  void on_foregroundToolButton_clicked();
  void on_backgroundToolButton_clicked();
  void on_delForegroundToolButton_clicked();
  void on_delBackgroundToolButton_clicked();
  void on_textColorToolButton_clicked();
  void on_linkColorToolButton_clicked();
  void on_browseIconToolButton_clicked();
  void on_editIconToolButton_clicked();
  void on_browseSymbolToolButton_clicked();
  void on_editSymToolButton_clicked();
  void on_newParameterToolButton_clicked();
  void on_delParameterToolButton_clicked();
  void on_delIconToolButton_clicked();
  void on_delSymToolButton_clicked();
  void on_iconsToolButton_triggered(QAction* action);

 private:
  /// Shows the symbol page of a node's variant.
  void showSymbolPage();
  /// Shows the link page of a link's variant.
  void showLinkPage();
  /// Shows the type's default representation; `ownerName` is empty for the knowledge
  /// base's own icon and symbol.
  void showDefaultVariant(const QString& ownerName);
  /// Shows a conditional variant with the visualisations of `kb` (may be null).
  void showConditionalVariant(const CVrlKB* kb);
  /// Shows `iconBytes` (the default node or link picture when there are none).
  void updateIconPreview();
  /// Shows the symbol: "Aucun" without one; otherwise the picture the symbol editor exports
  /// of `path` (of `symbolBytes` written to a scratch file when `path` is empty).
  void updateSymbolPreview(const QString& path);
  /// Runs an outside editor on the scratch `file`; when it ends well having changed the
  /// file, `bytes` take the file's content and the answer is true. A failure is shown.
  bool runOutsideEditor(int (*run)(const QString&), const QString& file, std::vector<char>& bytes);
  /// Shows `text` in place of the symbol's picture.
  void showSymbolText(const QString& text);
  /// Shows the log's text in an "Erreur" box, then empties the log.
  void showLogError();
  QString titleText() const override;

  std::unique_ptr<Ui::GraphVariantDlg> ui;
  CVrlClass* owner;                ///< Owner type, not owned; read by the constructor only.
  CGraphVariant* variant;          ///< Variant being edited, not owned.
  bool nodeShape;                  ///< The owner is drawn as a node (else as a link).
  bool defaultVariant;             ///< The type's default representation.
  std::vector<char> iconBytes;     ///< Working copy of the icon file's bytes.
  std::vector<char> symbolBytes;   ///< Working copy of the symbol file's bytes.
};
