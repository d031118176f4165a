#pragma once
// A data folder of realistic size for the window benchmarks, made once and kept: the template
// folder with three companies (the first GST-registered, set up so the main window opens on it),
// their ledger and bank accounts, `journalLines` cash-journal lines (`CBActTr`, companies
// interleaved in record order, dates spread over the three years up to the day it was made) and
// `bankRows` bank transactions (`CBBnkTr`), 60 % of them on company 1's cheque account, plus a
// few hundred receipts, debtors, creditors and write-offs of company 1.
//
// Tables are written in one batch each and their tags built by sorting, as bulk work does. The
// folder lives under $FW_BENCH_CACHE (default: the temporary folder), named after its sizes, and
// is reused while it is complete; delete it to make it again. Benchmarks only read it.

#include <cstdint>
#include <filesystem>

namespace bench {

inline constexpr const char* kChequeLink = "1-BNZ-010203-1234567-00";  // company 1's busy account

// The folder for these sizes, made when missing. Aborts the program when it cannot be made.
std::filesystem::path benchFolder(uint32_t journalLines, uint32_t bankRows);

}  // namespace bench
