#pragma once
// TMatStatsForm: the stock card. One item of the company at a time, with its stock and its value,
// and what was ordered, invoiced and sold of it (StockCard.h), each in a list with its totals; a
// navigator and three searches move through the company's items; "Audit" opens the stock report
// by supplier.
//
// Calling contract: set sMatCode (the item to show first, exactly; empty: the company's first
// item; an unknown code shows none) and iCoyCode; ui::showModal it; destroy it. Nothing is read
// back.

#include <QString>

#include "data/connection.h"
#include "data/query.h"
#include "data/table.h"
#include "ui/window.h"

class QGroupBox;
class QLabel;
class QLineEdit;

namespace ui {
class BandedGrid;
class MemorySource;
class Navigator;
class QuerySource;
}  // namespace ui

namespace stock {

struct CardFigures;

class TMatStatsForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TMatStatsForm(QWidget* owner);
  ~TMatStatsForm() override;

  QString sMatCode;  // set by the caller: the item shown first
  int iCoyCode = 0;  // set by the caller: the company

 protected:
  void onShow() override;
  void onActivate() override;
  void onClose() override;

 private:
  struct Figures {
    QLabel* units;
    QLabel* value;
    QLabel* last;
  };
  struct List {
    QGroupBox* group;
    ui::BandedGrid* grid;
    ui::Navigator* navigator;
    ui::MemorySource* source;
  };

  void buildLayout();
  void start();
  void setBookMode(bool books);
  void showCurrent();
  void clearItem();
  void showFigures(const Figures& f, const List& list, const CardFigures& c);
  void searchOn(const QString& field, const QString& text);
  void detachSources();

  data::Connection conn_;
  data::Query ItemsQu_{conn_};  // the company's items as record numbers, in stored order
  data::Table MaterialsTable_;  // read at the current item's record
  ui::QuerySource* itemsSource_ = nullptr;
  bool started_ = false;
  bool bIsBooks_ = false;
  bool hasSales_ = false;

  QLabel* CodeLabel_ = nullptr;
  QLabel* DescCaption_ = nullptr;
  QLabel* DescLabel_ = nullptr;
  QLabel* StatusLabel_ = nullptr;
  QLabel* InStockLabel_ = nullptr;
  QLabel* StockValueLabel_ = nullptr;
  QWidget* BookPanel_ = nullptr;
  QLabel* AuthorLabel_ = nullptr;
  QLabel* PublisherLabel_ = nullptr;
  QLabel* EditionLabel_ = nullptr;
  ui::Navigator* ItemNavigator_ = nullptr;
  QLineEdit* SrchCodeEdit_ = nullptr;
  QLabel* SrchDescCaption_ = nullptr;
  QLineEdit* SrchDescEdit_ = nullptr;
  QLineEdit* SrchAltEdit_ = nullptr;
  QWidget* SalesFigures_ = nullptr;
  Figures sales_{}, invoices_{}, orders_{};
  List salesList_{}, invoicesList_{}, ordersList_{};
};

}  // namespace stock
