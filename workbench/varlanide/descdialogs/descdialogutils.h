// descdialogutils.h: what the description dialogs share: colours held by labels, the start
// folder of their file dialogs, standard icons on tool buttons by object name, the icons
// menu and the private folder of their scratch files.
#pragma once

#include <QString>
#include <QStyle>
#include <QVariantList>
#include <utility>
#include <vector>

class CVrlKB;
class QListWidget;
class QMenu;
class QTreeWidget;
class QWidget;

/// Gives `widget` the colour 0xRRGGBB as its window-text colour; -1 gives an invalid colour
/// (no colour).
void setWidgetColor(int rgb, QWidget* widget);
/// The window-text colour of `widget` as 0xRRGGBB, or -1 when it is not valid.
int widgetColor(const QWidget* widget);

/// LAST_DIR of the configuration (loaded first): where the file dialogs start.
QString lastDirectory();
/// Records `path` as LAST_DIR.
void setLastDirectory(const QString& path);
/// Opens the colour dialog on the window-text colour of `label`; a valid choice becomes it.
void chooseWidgetColor(QWidget* parent, QWidget* label);
/// A file chosen in a file dialog starting at LAST_DIR, which becomes the chosen file's
/// path; an empty text when cancelled.
QString chooseFile(QWidget* parent, const QString& caption, const QString& filter);

/// A pattern on object names and the standard pixmap of the buttons it matches.
using CIconPattern = std::pair<QString, QStyle::StandardPixmap>;
/// Gives every tool or push button under `root` whose object name holds a match of one of
/// the patterns that pattern's standard pixmap (the first matching pattern wins).
void setStandardIcons(QWidget* root, const std::vector<CIconPattern>& patterns);
/// The patterns of the list buttons: "^new" new folder, "^del" discard, "^up" arrow up,
/// "^down" arrow down.
const std::vector<CIconPattern>& listButtonIcons();

/// The choice list of an editable combo box offering the types declared in the text of
/// `kb`, in name order.
QVariantList declaredTypeChoices(const CVrlKB* kb);
/// Appends an editable item `name` to `list`, edited with a combo box of `choices` (the item
/// delegate's choice list), and makes it current and visible.
void appendChoiceItem(QListWidget* list, const QString& name, const QVariantList& choices);
/// Moves the current item of `list` by `step` rows (-1 up, 1 down) when it stays inside the
/// list, keeping it current; true when it moved.
bool moveCurrentRow(QListWidget* list, int step);
/// The same for the current top-level item of `tree`.
bool moveCurrentRow(QTreeWidget* tree, int step);

/// The icons menu offered by the graphic variant dialog: one action per "*.ico", then
/// "*.bmp" file of `folder`, by file name, each with the file's picture as icon, the file
/// name as text and the file's path as data. A missing folder gives an empty menu.
QMenu* buildIconsMenu(const QString& folder, QWidget* parent);
/// Registers the icons menu of the main window (not owned; null when there is none).
void setIconsMenu(QMenu* menu);
/// The registered icons menu, or null once it is destroyed.
QMenu* iconsMenu();

/// A private folder of the process for the scratch files handed to outside programs,
/// created on first use in the system's temporary folder and removed at exit; an empty
/// text when it cannot be made.
QString scratchFolder();
