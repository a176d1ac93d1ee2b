// windowparts.h: the parts of the main window its controllers work on, without its form: the
// document area, the output panel, the class, description and information panels, and the
// menus and actions they fill or check.
#pragma once

class CClassTreeWidget;
class CPlainTextEdit;
class CVarlanEditor;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMdiArea;
class QMenu;
class QPlainTextEdit;
class QRadioButton;
class QTreeWidget;

/// The description panels: the elements of the .bdc that are not types. Members are named as
/// the widgets of the form.
struct SDescriptionPanels {
  QTreeWidget* algoTreeWidget = nullptr;
  QTreeWidget* modelTreeWidget = nullptr;
  QTreeWidget* cstPrecTreeWidget = nullptr;
  QListWidget* filterListWidget = nullptr;
  QListWidget* layerListWidget = nullptr;
  QListWidget* nrgListWidget = nullptr;
  QListWidget* visuListWidget = nullptr;
  QListWidget* familyListWidget = nullptr;
};

/// The information panel: the knowledge base's own fields, encodings, languages, inheritance
/// and QZM icon. Members are named as the widgets of the form.
struct SInformationPanel {
  QLineEdit* nameLineEdit = nullptr;
  QPlainTextEdit* descPlainTextEdit = nullptr;
  QLineEdit* authorLineEdit = nullptr;
  QComboBox* EIComboBox = nullptr;
  QComboBox* RMComboBox = nullptr;
  QLineEdit* caractHypotLineEdit = nullptr;
  QLineEdit* caractMissionLineEdit = nullptr;
  QLineEdit* caractReportLineEdit = nullptr;
  QComboBox* vlEncComboBox = nullptr;
  QComboBox* XmlEncComboBox = nullptr;
  QRadioButton* explicitInheritRadioButton = nullptr;
  QRadioButton* autoInheritRadioButton = nullptr;
  QRadioButton* frXmlRadioButton = nullptr;
  QRadioButton* enXmlRadioButton = nullptr;
  QRadioButton* frVlRadioButton = nullptr;
  QRadioButton* enVlRadioButton = nullptr;
  QLabel* QZMIconLabel = nullptr;
};

/// The widgets of the main window that the controllers fill and read (`CWindowServices` adds
/// the window's services); the window connects the form's actions and buttons to the
/// controllers' slots itself.
class CWindowParts {
 public:
  /// The MDI area holding the documents' sub-windows.
  virtual QMdiArea* documentArea() const = 0;
  /// The editors of the knowledge base's Varlan text and XML description.
  virtual CVarlanEditor* kbTextEditor() const = 0;
  virtual CPlainTextEdit* xmlEditor() const = 0;
  /// The output panel (processor diagnostics, validation reports).
  virtual QPlainTextEdit* outputPanel() const = 0;
  /// The classes tree and the palette, with the choices of their display modes.
  virtual CClassTreeWidget* classTree() const = 0;
  virtual CClassTreeWidget* palette() const = 0;
  virtual QComboBox* classTreeShape() const = 0;
  virtual QCheckBox* paletteShowsAll() const = 0;
  virtual const SDescriptionPanels& descriptionPanels() const = 0;
  virtual const SInformationPanel& informationPanel() const = 0;
  /// The encoding choice of the current fact base.
  virtual QComboBox* factBaseEncoding() const = 0;
  /// Menus filled when they open: recent knowledge bases, recent fact bases, external codes.
  virtual QMenu* recentKBMenu() const = 0;
  virtual QMenu* recentFBMenu() const = 0;
  virtual QMenu* externalCodesMenu() const = 0;
  /// The XML editing toggle and the synchronisation, offered in the XML editor's menu.
  virtual QAction* editXmlAction() const = 0;
  virtual QAction* synchronizeAction() const = 0;

 protected:
  ~CWindowParts() = default;
};
