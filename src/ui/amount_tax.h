#pragma once
// An amount field and the tax field beside it, as every window with such a pair keeps them: the
// tax proposed follows the amount it was proposed for. The amount is read through
// common::readNumber: one that reads whole proposes its tax; one that does not (empty, "99O.00")
// proposes none and clears the tax shown, so no tax of an earlier amount is saved with the
// corrected one. A tax the user types over is kept until the amount changes again.

#include <QString>
#include <functional>
#include <optional>

class QLineEdit;

namespace ui {

// The tax a window proposes for an amount that reads whole, as the text to show: taxText of the
// figure, or a text of the window's own (such as "00.00" for a supply without tax). None leaves
// the tax field as it stands: the window is showing a stored row, not taking an entry.
using TaxProposal = std::function<std::optional<QString>(double amount)>;

// A proposed tax figure as the tax field shows it: "0.00".
[[nodiscard]] QString taxText(double tax);

// Shows in `tax` what `propose` gives for the amount `amount` holds now; clears `tax` when the
// amount does not read whole.
void proposeTax(const QLineEdit& amount, QLineEdit& tax, const TaxProposal& propose);

// Keeps `tax` following `amount`: proposeTax runs whenever the amount's text changes, typed or set
// by the window, so a proposed amount comes with its tax. A fault `propose` throws is shown as
// ui::guard shows it. The tie lasts while both fields live.
void followAmount(QLineEdit& amount, QLineEdit& tax, TaxProposal propose);

}  // namespace ui
