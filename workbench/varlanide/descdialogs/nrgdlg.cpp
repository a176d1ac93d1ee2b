// nrgdlg.cpp: the naming-rule group dialog.
#include "varlanide/descdialogs/nrgdlg.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <algorithm>

#include "kb/nrg.h"
#include "ui_nrgdlg.h"
#include "utils/varlaneditor/itemdelegate.h"

namespace {
constexpr int kRows = 6;
constexpr int kColumns = 6;
constexpr int kFixedColumns = 3;  ///< Prefix, separator and suffix: 60 pixels at least each.
}  // namespace

// Builds the 6 x 6 table items once; `setElt` and `accept` then only write and read their texts.
// Every position needs an item, even a greyed one, because both methods use `item(row, column)`
// without testing for null.
CNrgDlg::CNrgDlg(QWidget* parent) : CDescDialog(parent), ui(std::make_unique<Ui::NrgDlg>()) {
  setupForm(*ui);
  QTableWidget* table = ui->tableWidget;
  table->horizontalHeader()->setSectionsMovable(false);
  table->verticalHeader()->setSectionsMovable(false);
  table->setItemDelegate(new CItemDelegate(this));
  for (int column = 0; column < kFixedColumns; ++column)
    table->horizontalHeader()->setSectionResizeMode(column, QHeaderView::Fixed);
  fitColumns();
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      auto* cell = new QTableWidgetItem;
      if (CNRG::cellExists(row, column)) {
        cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
      } else {
        cell->setFlags(Qt::NoItemFlags);
        cell->setBackground(QBrush(Qt::lightGray, Qt::SolidPattern));
      }
      table->setItem(row, column, cell);
    }
  }
}

CNrgDlg::~CNrgDlg() = default;

void CNrgDlg::fitColumns() {
  // Every title whole in the interface's language; the fixed columns 60 pixels at least.
  QHeaderView* header = ui->tableWidget->horizontalHeader();
  // A fixed column gets the larger of 60 and its title's width. Another column does not shrink: at
  // 100 pixels it becomes 130 for a title needing 130 and stays at 100 for one needing 80.
  for (int column = 0; column < kColumns; ++column)
    ui->tableWidget->setColumnWidth(
        column, std::max(column < kFixedColumns ? 60 : header->sectionSize(column), header->sectionSizeHint(column)));
}

QString CNrgDlg::titleText() const {
  if (!group) return QString();
  // The class has no Q_OBJECT, so an inherited `tr` would search a base class's context; the
  // context is named here instead.
  return QCoreApplication::translate("NrgDlg", "Groupe de règles de nommage %1").arg(fromLatin1(group->name));
}

void CNrgDlg::retranslateForm() {
  CDescDialog::retranslateForm();
  fitColumns();
}

void CNrgDlg::setElt(CNRG* shown) {
  group = shown;
  ui->plainTextEdit->setPlainText(group ? fromLatin1(group->description) : QString());
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      QString text;
      // A group may hold fewer rows or cells than the table; the missing ones show as empty.
      if (group && size_t(row) < group->size() && size_t(column) < (*group)[size_t(row)].size())
        text = fromLatin1((*group)[size_t(row)][size_t(column)]);
      ui->tableWidget->item(row, column)->setText(text);
    }
  }
  setTitle();
}

void CNrgDlg::accept() {
  if (!group) return;
  group->description = toLatin1(ui->plainTextEdit->toPlainText());
  // Brings the group to exactly 6 rows of 6 cells, padding short ones and cutting extra ones.
  // Greyed cells are written too, with the text `setElt` gave them.
  group->resize(kRows);
  for (int row = 0; row < kRows; ++row) {
    std::vector<std::string>& cells = (*group)[size_t(row)];
    cells.resize(kColumns);
    for (int column = 0; column < kColumns; ++column)
      cells[size_t(column)] = toLatin1(ui->tableWidget->item(row, column)->text());
  }
  QDialog::accept();
}
