#pragma once
// The payments of one company as the payment window moves through them: the headers in the order
// of entry (the company's range of the `COYCODE` tag), the shown payment's lines (the range of its
// `CHQBNKCOY` key), and the look-up of a payment by number. It reads only; the postings of
// CBChqEnt_post.h write.

#include <QString>
#include <QtGlobal>
#include <optional>

#include "banking/PaymentRows.h"
#include "data/table.h"

namespace data {
class Connection;
}

namespace banking {

class PaymentCursor {
 public:
  // REQUIRES: `conn` connected; it must outlive the cursor.
  PaymentCursor(data::Connection& conn, int coyCode);

  // Moves among the company's payments; the lines follow.
  void first();
  void prior();
  void next();
  void last();
  // To the payment whose `TRANNUM` is `number`, whatever its type; false (position kept) when the
  // company has none.
  bool locateNumber(qint64 number);
  // To the payment at `recno`; false when it is gone.
  bool locateRecno(uint32_t recno);
  // Reads the rows again after a save, staying on the payment at `recno` (0: the last).
  void reload(uint32_t recno);

  [[nodiscard]] bool isEmpty() const;
  [[nodiscard]] bool atFirst() const;
  [[nodiscard]] bool atLast() const;
  // The shown payment; none when the company has none.
  [[nodiscard]] std::optional<rows::Header> header() const;
  // The shown payment's lines, in order of entry.
  [[nodiscard]] data::Table& lines() { return lines_; }

 private:
  void follow();

  int coy_;
  data::Table company_;
  data::Table headers_;
  data::Table link_;
  data::Table lines_;
};

}  // namespace banking
